#pragma once

#include <QString>
#include <QWidget>

class QAction;

namespace plugin {
namespace gui {

/// Base of every widget a plug-in library hands to the editor.
///
/// The virtual operations below follow QWidget's in this order; the order is part of the binary
/// contract between the editor and separately built plug-ins.
class PluginWidget : public QWidget {
    Q_OBJECT

public:
    explicit PluginWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());
    ~PluginWidget() override;

    /// Sets the widget's texts in the current language; called after creation and whenever the
    /// language changes. Does nothing here.
    virtual void translate();
    /// The text translated into the current language. Here: the text unchanged.
    virtual QString trans(const QString& text) const;
    /// The action that shows the help for a help context. Here: none (null).
    virtual QAction* helpAction(const QString& context) const;
    /// The help context of the widget. Here: empty.
    virtual QString helpContext() const;
    /// Refreshes what the widget shows. Here: schedules a repaint (QWidget::update).
    virtual void update();
    using QWidget::update;
    /// The name of the current user interface language. Here: empty (not known).
    virtual QString currentLanguage() const;
};

} // namespace gui
} // namespace plugin
