#pragma once

#include <plugin/gui/PluginWidget.h>
#include <plugin/plugin/Plugin.h>

namespace plugin {
namespace debug {

/// The widget of a debugger: a top-level widget whose configurable part uses the host's
/// callback. A concrete widget implements refresh().
class DebuggerWidget : public ::plugin::gui::PluginWidget, public ::plugin::plugin::ConfigurablePlugin {
    Q_OBJECT

public:
    explicit DebuggerWidget(::plugin::plugin::ConfigCallback* callback);
    ~DebuggerWidget() override;

    /// The text unchanged.
    QString trans(const QString& text) const override;
    /// None (null).
    QAction* helpAction(const QString& context) const override;

    /// Shows the debugger's current state.
    virtual void refresh() = 0;
};

} // namespace debug
} // namespace plugin
