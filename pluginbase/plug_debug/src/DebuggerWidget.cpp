#include <plugin/debug/DebuggerWidget.h>

namespace plugin {
namespace debug {

// The null parent makes the widget top-level.
DebuggerWidget::DebuggerWidget(::plugin::plugin::ConfigCallback* callback)
    : PluginWidget(nullptr), ConfigurablePlugin(callback) {}

DebuggerWidget::~DebuggerWidget() = default;

// Returning the text as given means no translation is applied.
QString DebuggerWidget::trans(const QString& text) const { return text; }

QAction* DebuggerWidget::helpAction(const QString&) const { return nullptr; }

} // namespace debug
} // namespace plugin
