#pragma once

#include <plugin/gui/DeviceWidget.h>

#include <orvek/qt/log/Log.h>

namespace orvek {
namespace qt {
namespace log {
class View;
} // namespace log
} // namespace qt
} // namespace orvek

namespace vantroui {

/// A page of the robot device's dialog: a device widget of its own on the dialog's delegate, named for tests and
/// style sheets. The connection events change nothing on a page: each follows the device through its values and
/// messages.
class Page : public plugin::gui::DeviceWidget {
    Q_OBJECT

public:
    Page(plugin::gui::DeviceDelegate& delegate, QWidget* parent, const QString& name);
    ~Page() override;

    void connected() override {}
    void disconnected() override {}
};

/// A page with a log of the device's messages, shown in a view (object name "logView") that carries the page's
/// help for its help context. The page places the view in its layout.
class LogPage : public Page {
    Q_OBJECT

public:
    LogPage(plugin::gui::DeviceDelegate& delegate, QWidget* parent, const QString& name, const QString& helpContext);
    ~LogPage() override;

protected:
    /// The log's view, for the page's layout.
    QWidget* logView() const;
    /// Appends the text as a plain entry (posted: it shows once the GUI thread's events are processed).
    void log(const QString& text);
    /// Appends the text the value holds, an empty line when it holds none.
    void log(const orvek::core::Variant& value);
    /// Appends an empty line.
    void logEmptyLine();

private:
    orvek::qt::log::Log log_;
    orvek::qt::log::View* logView_;
};

} // namespace vantroui
