// The editor-side library of the constant unit.

#include "ConstantSchematic.h"

#include <plugin/gui/HistoryBundle.h>
#include <plugin/gui/UnitDelegate.h>
#include <plugin/gui/widgets/ValueEdit.h>

#include <unitframe/WidgetPlugin.h>

#include <QHBoxLayout>

namespace constant {

ConstantSchematic::ConstantSchematic(plugin::gui::UnitDelegate& delegate)
    : UnitSchematic(delegate), editor_(new plugin::gui::widgets::ValueEdit(readInput("value"), typeText(), true, false)) {
    editor_->setObjectName(QStringLiteral("value"));
    connect(editor_, &plugin::gui::widgets::ValueEdit::valueChanged, this, &ConstantSchematic::on_valueChanged);
    getDelegate().registerInput("value", 1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(editor_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumWidth(20);
}

ConstantSchematic::~ConstantSchematic() = default;

QString ConstantSchematic::typeText() const {
    return QString::fromStdString(getInputProperty("value", "type").toString());
}

void ConstantSchematic::translate() { editor_->translate(); }

void ConstantSchematic::update(const plugin::gui::UnitHistoryBundle& bundle) {
    // An update without a history of "value" (another variable's, a change of type) keeps the constant in
    // sight: the editor shows the unit's own value rather than an empty one.
    const auto value = bundle.getInputHistory("value");
    editor_->update(value && !value->empty() ? value->last() : readInput("value"), typeText(), true);
}

QSize ConstantSchematic::sizeHint() const { return editor_->sizeHint(); }

void ConstantSchematic::on_valueChanged(orvek::core::Variant value) { writeInput("value", value); }

} // namespace constant

namespace {

struct PluginGuiInterface : unitframe::WidgetPlugin {
    PluginGuiInterface()
        : WidgetPlugin("Constant",
                       {{"Orvek GmbH Constant", "schematic", unitframe::makeWidget<constant::ConstantSchematic>}}) {}
};

} // namespace

PLUGIN_GUI_INTERFACE(PluginGuiInterface)
