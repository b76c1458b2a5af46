// The editor-side library of the marker position unit: its dialog.

#include "MarkerPosition.h"

#include <vision/ui/UnitDialogInterface.h>
#include <vision/ui/Widgets.h>

#include <plugin/gui/HistoryBundle.h>
#include <plugin/gui/UnitDelegate.h>

#include <orvek/qt/gui/widgets/ImageView.h>

#include <QCheckBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace imageprocessing {

using orvek::core::Variant;

MarkerPosition::MarkerPosition(plugin::gui::UnitDelegate& delegate, QWidget* parent) : UnitDialog(delegate, parent) {
    visualizePosition_ = new QCheckBox(this);
    visualizePosition_->setObjectName(QStringLiteral("visualizePosition"));
    // The range runs from -1 to 1023. A negative id makes the unit report found false.
    const vision::ui::LabeledSpinBox id = vision::ui::makeLabeledSpinBox(this, "markerId", -1, 1023);
    markerIdLabel_ = id.label;
    markerId_ = id.spinBox;
    imageView_ = new orvek::qt::gui::widgets::ImageView(this);
    imageView_->setObjectName(QStringLiteral("imageView"));
    // The image view draws the unit's picture without converting its colours.
    imageView_->setColorConversionEnabled(false);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(visualizePosition_);
    layout->addWidget(id.widget);
    layout->addWidget(imageView_, 1);

    const bool visualize = readInput("visualizeposition").toBool();
    visualizePosition_->setChecked(visualize);
    imageView_->setVisualizationEnabled(visualize);
    // The spin box shows the unit's id from the start, not only once a history brings it.
    const Variant storedId = readInput("id");
    // An id that was never stored shows as -1.
    markerId_->setValue(storedId.isEmpty() ? -1 : storedId.toInt());

    getDelegate().registerInput("visualizeposition", 1);
    getDelegate().registerInput("id", 1);
    getDelegate().registerStateVariable("imagevisualization", 1);
    // This connects on_visualizePosition_toggled and on_markerId_valueChanged through the object
    // names "visualizePosition" and "markerId". Renaming a widget silently drops its slot.
    QMetaObject::connectSlotsByName(this);
}

MarkerPosition::~MarkerPosition() = default;

void MarkerPosition::translate() {
    visualizePosition_->setText(trans(QStringLiteral("Visualize marker position")));
    markerIdLabel_->setText(trans(QStringLiteral("Marker ID")));
}

void MarkerPosition::on_visualizePosition_toggled(bool checked) { writeInput("visualizeposition", Variant(checked)); }

void MarkerPosition::on_markerId_valueChanged(int id) { writeInput("id", Variant(id)); }

// Each history's last value is applied with the control's signals blocked, so what the history
// brings is not written back as an input.
void MarkerPosition::update(const plugin::gui::UnitHistoryBundle& bundle) {
    if (const auto history = bundle.getInputHistory("visualizeposition")) {
        const bool visualize = history->last().toBool();
        const QSignalBlocker blocker(visualizePosition_);
        visualizePosition_->setChecked(visualize);
        // The view's overlay flag changes only here and in the constructor, never on a click.
        imageView_->setVisualizationEnabled(visualize);
    }
    if (const auto history = bundle.getInputHistory("id")) {
        const QSignalBlocker blocker(markerId_);
        markerId_->setValue(history->last().toInt());
    }
    if (const auto history = bundle.getStateVariableHistory("imagevisualization"))
        imageView_->setImage(vision::ui::imageOf(history->last()), true);
    // This is checked on every update, so the spin box is unlocked again once no edge feeds "id".
    markerId_->setEnabled(!vision::ui::isFedByEdge(*this, "id"));
}

} // namespace imageprocessing

namespace {

// Registers the dialog under the type name that the unit's tests load.
struct PluginGuiInterface : vision::ui::UnitDialogInterface<imageprocessing::MarkerPosition> {
    PluginGuiInterface() : UnitDialogInterface("Imageprocessing", "Orvek GmbH Marker Position") {}
};

} // namespace

PLUGIN_GUI_INTERFACE(PluginGuiInterface)
