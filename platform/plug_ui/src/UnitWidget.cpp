/*
 * Joins the Qt widget base with the unit interface, so a unit widget stays attached to its
 * delegate for as long as it exists. Translation, help actions and the current language all go
 * through the delegate's editor-side callback by way of the detail helpers. UnitDialog and
 * UnitSchematic only pass their arguments on.
 */
#include <plugin/gui/UnitCallback.h>
#include <plugin/gui/UnitDelegate.h>
#include <plugin/gui/UnitWidget.h>

#include "EditorTexts.h"

namespace plugin {
namespace gui {

UnitWidget::UnitWidget(UnitDelegate& delegate, QWidget* parent, Qt::WindowFlags flags)
    : PluginWidget(parent, flags), UnitInterface(delegate) {}

UnitWidget::~UnitWidget() = default;

// The editor-side callback is fetched on each call rather than stored, so a callback swapped on
// the delegate later is used at once.
QString UnitWidget::trans(const QString& text) const { return detail::trans(getDelegate().getGuiCallback(), text); }

QAction* UnitWidget::helpAction(const QString& context) const {
    return detail::helpAction(getDelegate().getGuiCallback(), context);
}

QString UnitWidget::currentLanguage() const { return detail::currentLanguage(getDelegate().getGuiCallback()); }

UnitDialog::UnitDialog(UnitDelegate& delegate, QWidget* parent) : UnitWidget(delegate, parent) {}
UnitDialog::~UnitDialog() = default;

UnitSchematic::UnitSchematic(UnitDelegate& delegate, QWidget* parent) : UnitWidget(delegate, parent) {}
UnitSchematic::~UnitSchematic() = default;

} // namespace gui
} // namespace plugin
