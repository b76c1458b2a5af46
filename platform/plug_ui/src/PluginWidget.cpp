/*
 * A base widget whose hooks have inert defaults: text comes back unchanged, there is no help
 * action, and the help context and language are empty. update repaints as QWidget::update does.
 */
#include <plugin/gui/PluginWidget.h>

namespace plugin {
namespace gui {

PluginWidget::PluginWidget(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags) {}

PluginWidget::~PluginWidget() = default;

void PluginWidget::translate() {}

QString PluginWidget::trans(const QString& text) const { return text; }

QAction* PluginWidget::helpAction(const QString&) const { return nullptr; }

QString PluginWidget::helpContext() const { return QString(); }

void PluginWidget::update() { QWidget::update(); }

QString PluginWidget::currentLanguage() const { return QString(); }

} // namespace gui
} // namespace plugin
