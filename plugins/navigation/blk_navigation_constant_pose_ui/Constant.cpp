// The editor-side library of the constant pose unit.

#include "Constant.h"

#include <plugin/gui/HistoryBundle.h>
#include <plugin/gui/UnitDelegate.h>
#include <plugin/gui/widgets/ValueEdit.h>

#include <unitframe/WidgetPlugin.h>

#include <orvek/navigation/Pose.h>

#include <QHBoxLayout>
#include <QRegExp>
#include <QRegExpValidator>

namespace constantpose {

using orvek::core::Variant;
using orvek::navigation::Pose;

namespace {

/// The text form of the pose a value holds (of the null pose when it holds none).
Variant poseText(const Variant& pose) {
    return Variant(orvek::navigation::poseToFriendlyString(pose.value<Pose>()));
}

} // namespace

const char* Constant::pattern() {
    // Two or three numbers with blanks between them (and after them).
    return R"(\-{0,1}[0-9]+(\.{0,1}\d*){0,1}(\s+\-{0,1}[0-9]+(\.{0,1}\d*){0,1}){1,2}\s*)";
}

Constant::Constant(plugin::gui::UnitDelegate& delegate)
    : UnitSchematic(delegate),
      validator_(new QRegExpValidator(QRegExp(QString::fromLatin1(pattern()), Qt::CaseSensitive, QRegExp::RegExp),
                                       this)),
      shown_(readInput("value")) {
    editor_ = new plugin::gui::widgets::ValueEdit(poseText(shown_), QStringLiteral("string"), true, false);
    editor_->setObjectName(QStringLiteral("value"));
    editor_->setStringValidator(validator_);
    connect(editor_, &plugin::gui::widgets::ValueEdit::valueChanged, this, &Constant::on_valueChanged);
    getDelegate().registerInput("value", 1);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(editor_);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setMinimumWidth(20);
}

Constant::~Constant() = default;

void Constant::translate() { editor_->translate(); }

void Constant::update(const plugin::gui::UnitHistoryBundle& bundle) {
    if (const auto value = bundle.getInputHistory("value"))
        showPose(value->last());
}

QSize Constant::sizeHint() const { return editor_->sizeHint(); }

void Constant::showPose(const Variant& pose) {
    shown_ = pose;
    editor_->update(poseText(shown_), QStringLiteral("string"), true);
}

void Constant::on_valueChanged(Variant value) {
    // The editor also hands over text the validator has not accepted yet (a single number, an empty field) when it
    // loses the focus: that text is not a pose to write.
    QString text = QString::fromStdString(value.toString());
    int position = 0;
    bool ok = validator_->validate(text, position) == QValidator::Acceptable;
    const Pose pose = ok ? orvek::navigation::poseFromFriendlyString(text.toStdString(), &ok) : Pose();
    if (!ok) {
        showPose(shown_);
        return;
    }
    const Variant written(pose);
    writeInput("value", written);
    showPose(written);
}

} // namespace constantpose

namespace {

struct PluginGuiInterface : unitframe::WidgetPlugin {
    PluginGuiInterface()
        : WidgetPlugin("Constant Pose",
                       {{"Orvek GmbH Constant Pose", "schematic", unitframe::makeWidget<constantpose::Constant>}}) {}
};

} // namespace

PLUGIN_GUI_INTERFACE(PluginGuiInterface)
