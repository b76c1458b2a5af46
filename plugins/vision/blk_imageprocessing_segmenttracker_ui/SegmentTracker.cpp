// The editor-side library of the segment tracker unit: its dialog.

#include "SegmentTracker.h"

#include <vision/ui/UnitDialogInterface.h>
#include <vision/ui/Widgets.h>

#include <plugin/gui/HistoryBundle.h>
#include <plugin/gui/UnitDelegate.h>

#include <orvek/qt/gui/widgets/ImageView.h>

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

namespace imageprocessing {

using orvek::core::Variant;

SegmentTracker::SegmentTracker(plugin::gui::UnitDelegate& delegate, QWidget* parent) : UnitDialog(delegate, parent) {
    initLabel_ = new QLabel(this);
    init_ = new QComboBox(this);
    init_->setObjectName(QStringLiteral("init"));
    // The item index is the value written to "init", so the order must follow the run-side rules:
    // 0 largest area, 1 image centre, 2 bottom, 3 top, 4 left, 5 right.
    init_->addItems({QStringLiteral("Largest"), QStringLiteral("Center"), QStringLiteral("Bottom"),
                     QStringLiteral("Top"), QStringLiteral("Left"), QStringLiteral("Right")});
    minareaLabel_ = new QLabel(this);
    minarea_ = new QSpinBox(this);
    minarea_->setObjectName(QStringLiteral("minarea"));
    minarea_->setRange(0, 1000000);
    minarea_->setSingleStep(20);
    imageView_ = new orvek::qt::gui::widgets::ImageView(this);
    imageView_->setObjectName(QStringLiteral("imageView"));
    imageView_->setColorConversionEnabled(false);
    imageView_->setVisualizationEnabled(true);

    auto* form = new QFormLayout;
    form->addRow(initLabel_, init_);
    form->addRow(minareaLabel_, minarea_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(imageView_, 1);

    // Both editors are filled before connectSlotsByName, so these stored values are not written
    // back.
    minarea_->setValue(readInput("minarea").toInt());
    init_->setCurrentIndex(readInput("init").toInt());

    getDelegate().registerInput("init", 1);
    getDelegate().registerInput("minarea", 1);
    // The output is registered so that update receives its history and shows the tracker's marked
    // picture.
    getDelegate().registerOutput("output", 1);
    QMetaObject::connectSlotsByName(this);
}

SegmentTracker::~SegmentTracker() = default;

void SegmentTracker::translate() {
    initLabel_->setText(trans(QStringLiteral("Initialization")) + QLatin1Char(':'));
    minareaLabel_->setText(trans(QStringLiteral("Minimum area [pixel]")) + QLatin1Char(':'));
    const char* const rules[] = {"Maximum area", "Image center", "Bottom", "Top", "Left", "Right"};
    // There are six fixed texts, which replace the six items added in the constructor by index.
    for (int index = 0; index < 6; ++index)
        init_->setItemText(index, trans(QString::fromLatin1(rules[index])));
}

// Qt emits activated only on a user choice, not on setCurrentIndex, so only the user's picks are
// written to "init".
void SegmentTracker::on_init_activated(int index) { writeInput("init", Variant(index)); }

void SegmentTracker::on_minarea_valueChanged(int area) { writeInput("minarea", Variant(area)); }

void SegmentTracker::update(const plugin::gui::UnitHistoryBundle& bundle) {
    if (const auto history = bundle.getInputHistory("init")) {
        // Signals are blocked so a history value is never written back to its input, unlike in the
        // segment extractor's dialog.
        const QSignalBlocker blocker(init_);
        init_->setCurrentIndex(history->last().toInt());
    }
    if (const auto history = bundle.getInputHistory("minarea")) {
        const QSignalBlocker blocker(minarea_);
        minarea_->setValue(history->last().toInt());
    }
    // The view shows the output picture, with the tracker's cross and circles, not the input.
    if (const auto history = bundle.getOutputHistory("output"))
        imageView_->setImage(vision::ui::imageOf(history->last()), true);
}

} // namespace imageprocessing

namespace {

// The second name must equal the type id the run-side plugin registers, "Orvek GmbH
// SegmentTracker", so both libraries refer to the same unit.
struct PluginGuiInterface : vision::ui::UnitDialogInterface<imageprocessing::SegmentTracker> {
    PluginGuiInterface() : UnitDialogInterface("Imageprocessing", "Orvek GmbH SegmentTracker") {}
};

} // namespace

PLUGIN_GUI_INTERFACE(PluginGuiInterface)
