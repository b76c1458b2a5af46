// The editor-side library of the marker detection unit: its dialog.

#include "MarkerDetection.h"

#include <vision/ui/HelperProgram.h>
#include <vision/ui/UnitDialogInterface.h>
#include <vision/ui/Widgets.h>

#include <plugin/gui/HistoryBundle.h>
#include <plugin/gui/UnitDelegate.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace imageprocessing {

using orvek::core::Variant;

namespace {

// Creates a child widget with an object name; connectSlotsByName pairs these names with the
// on_<name>_<signal> slots, and the tests find controls by them, so renaming a widget cuts its
// slot off.
template <class Widget>
Widget* named(QWidget* parent, const char* name) {
    auto* widget = new Widget(parent);
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

} // namespace

// Builds the controls and loads each one from its input. It then lays them out and registers the
// inputs and the state variable. Slots are connected last, so loading the initial values writes
// nothing back.
MarkerDetection::MarkerDetection(plugin::gui::UnitDelegate& delegate, QWidget* parent) : UnitDialog(delegate, parent) {
    visualizePositions_ = named<QCheckBox>(this, "visualizePositions");
    showthresholdimage_ = named<QCheckBox>(this, "showthresholdimage");
    thresholdMethod_ = named<QComboBox>(this, "threshold_method");
    // Both spin boxes accept 0 to 255; the label is kept so translate can set its text.
    const vision::ui::LabeledSpinBox param1 = vision::ui::makeLabeledSpinBox(this, "threshold_param1", 0, 255);
    param1Label_ = param1.label;
    param1_ = param1.spinBox;
    const vision::ui::LabeledSpinBox param2 = vision::ui::makeLabeledSpinBox(this, "threshold_param2", 0, 255);
    param2Label_ = param2.label;
    param2_ = param2.spinBox;
    printMarkers_ = named<QPushButton>(this, "printMarkers");
    imageView_ = named<orvek::qt::gui::widgets::ImageView>(this, "imageView");
    imageView_->setColorConversionEnabled(false);

    // One input both ticks the box and switches the image view's overlay.
    const bool visualize = readInput("visualizepositions").toBool();
    imageView_->setVisualizationEnabled(visualize);
    visualizePositions_->setChecked(visualize);
    showthresholdimage_->setChecked(readInput("showthresholdimage").toBool());
    // The items must exist before the index is set, and their order (0 "Fixed", 1 "Adaptiv") must
    // match the indices that translate renames.
    thresholdMethod_->addItems({QStringLiteral("Fixed"), QStringLiteral("Adaptiv")});
    thresholdMethod_->setCurrentIndex(readInput("threshold_method").toInt());
    param1_->setValue(readInput("threshold_param1").toInt());
    param2_->setValue(readInput("threshold_param2").toInt());

    // Column 1 takes all the stretch, which pushes the generate button in column 2 to the right
    // edge; the image view takes the spare height below the grid.
    auto* grid = new QGridLayout;
    grid->addWidget(visualizePositions_, 0, 0);
    grid->addWidget(showthresholdimage_, 1, 0);
    grid->addWidget(thresholdMethod_, 2, 0);
    grid->addWidget(param1.widget, 3, 0);
    grid->addWidget(param2.widget, 4, 0);
    grid->addWidget(printMarkers_, 0, 2);
    grid->setColumnStretch(1, 1000);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(imageView_, 1);

    // The five inputs edited here are registered before any slot is connected, followed by the
    // state variable the view shows.
    for (const char* input :
         {"visualizepositions", "showthresholdimage", "threshold_method", "threshold_param1", "threshold_param2"})
        getDelegate().registerInput(input, 1);
    getDelegate().registerStateVariable("imagevisualization", 1);
    // The setChecked, setCurrentIndex and setValue calls above ran before this, so they triggered
    // no slot.
    QMetaObject::connectSlotsByName(this);
}

MarkerDetection::~MarkerDetection() = default;

// Item texts are set by index, so they follow the order of addItems in the constructor.
void MarkerDetection::translate() {
    visualizePositions_->setText(trans(QStringLiteral("Visualize marker positions")));
    showthresholdimage_->setText(trans(QStringLiteral("Show threshold image")));
    thresholdMethod_->setItemText(0, trans(QStringLiteral("Fixed")));
    thresholdMethod_->setItemText(1, trans(QStringLiteral("Adaptiv")));
    param1Label_->setText(trans(QStringLiteral("Parameter 1")));
    param2Label_->setText(trans(QStringLiteral("Parameter 2")));
    printMarkers_->setText(trans(QStringLiteral("Generate markers")));
}

// As the test shows, the program is started from the application's directory with no arguments, or
// an error box reports that it is missing.
void MarkerDetection::on_printMarkers_clicked() { vision::ui::startHelperProgram(*this, QStringLiteral("markergenerator")); }

// Each slot passes the new value straight to its input; the signal blockers in update keep these
// slots quiet for values that came from the host.
void MarkerDetection::on_visualizePositions_toggled(bool checked) { writeInput("visualizepositions", Variant(checked)); }

void MarkerDetection::on_showthresholdimage_toggled(bool checked) { writeInput("showthresholdimage", Variant(checked)); }

void MarkerDetection::on_threshold_method_currentIndexChanged(int index) {
    writeInput("threshold_method", Variant(index));
}

void MarkerDetection::on_threshold_param1_valueChanged(int value) { writeInput("threshold_param1", Variant(value)); }

void MarkerDetection::on_threshold_param2_valueChanged(int value) { writeInput("threshold_param2", Variant(value)); }

// Each history that is present sets its control under a QSignalBlocker, so a value the host sent
// never echoes back as a write. A control whose history is absent keeps its value.
void MarkerDetection::update(const plugin::gui::UnitHistoryBundle& bundle) {
    if (const auto history = bundle.getInputHistory("visualizepositions")) {
        const bool visualize = history->last().toBool();
        const QSignalBlocker blocker(visualizePositions_);
        visualizePositions_->setChecked(visualize);
        imageView_->setVisualizationEnabled(visualize);
    }
    if (const auto history = bundle.getInputHistory("showthresholdimage")) {
        const QSignalBlocker blocker(showthresholdimage_);
        showthresholdimage_->setChecked(history->last().toBool());
    }
    if (const auto history = bundle.getInputHistory("threshold_method")) {
        const QSignalBlocker blocker(thresholdMethod_);
        thresholdMethod_->setCurrentIndex(history->last().toInt());
    }
    if (const auto history = bundle.getInputHistory("threshold_param1")) {
        const QSignalBlocker blocker(param1_);
        param1_->setValue(history->last().toInt());
    }
    if (const auto history = bundle.getInputHistory("threshold_param2")) {
        const QSignalBlocker blocker(param2_);
        param2_->setValue(history->last().toInt());
    }
    if (const auto history = bundle.getStateVariableHistory("imagevisualization"))
        imageView_->setImage(vision::ui::imageOf(history->last()), true);
    // Recomputed on every update, whichever history arrived: a thresholding control is greyed out
    // while an edge feeds its input, and the two check boxes stay editable.
    thresholdMethod_->setEnabled(!vision::ui::isFedByEdge(*this, "threshold_method"));
    param1_->setEnabled(!vision::ui::isFedByEdge(*this, "threshold_param1"));
    param2_->setEnabled(!vision::ui::isFedByEdge(*this, "threshold_param2"));
}

} // namespace imageprocessing

namespace {

// Exposes the dialog to the editor under the category "Imageprocessing" and the type id that the
// test loads it by.
struct PluginGuiInterface : vision::ui::UnitDialogInterface<imageprocessing::MarkerDetection> {
    PluginGuiInterface() : UnitDialogInterface("Imageprocessing", "Orvek GmbH Marker Detection") {}
};

} // namespace

PLUGIN_GUI_INTERFACE(PluginGuiInterface)
