/*
 * A device widget is both a PluginWidget and a DeviceInterface on one delegate. Its text, help and
 * language queries go to the editor callback, with fallbacks of the untranslated text, no help
 * action and an empty language.
 */
#include <plugin/gui/DeviceCallback.h>
#include <plugin/gui/DeviceDelegate.h>
#include <plugin/gui/DeviceWidget.h>

#include "EditorTexts.h"

namespace plugin {
namespace gui {

DeviceWidget::DeviceWidget(DeviceDelegate& delegate, QWidget* parent, Qt::WindowFlags flags)
    : PluginWidget(parent, flags), DeviceInterface(delegate) {}

DeviceWidget::~DeviceWidget() = default;

QString DeviceWidget::trans(const QString& text) const { return detail::trans(getDelegate().getGuiCallback(), text); }

QAction* DeviceWidget::helpAction(const QString& context) const {
    return detail::helpAction(getDelegate().getGuiCallback(), context);
}

QString DeviceWidget::currentLanguage() const { return detail::currentLanguage(getDelegate().getGuiCallback()); }

QList<QAction*> DeviceWidget::libraryActions(const QString&, const QString&, bool) { return {}; }

} // namespace gui
} // namespace plugin
