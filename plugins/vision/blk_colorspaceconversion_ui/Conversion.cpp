// The editor-side library of the colour-space conversion unit: its dialog.

#include "Conversion.h"

#include <vision/ui/UnitDialogInterface.h>
#include <vision/ui/Widgets.h>

#include <plugin/gui/HistoryBundle.h>
#include <plugin/gui/UnitDelegate.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace imageprocessing {

using orvek::core::Variant;

Conversion::Conversion(plugin::gui::UnitDelegate& delegate, QWidget* parent) : UnitDialog(delegate, parent) {
    label_ = new QLabel(this);
    colorSpaceSelector_ = new QComboBox(this);
    // The object name ties the box to on_colorSpaceSelector_currentIndexChanged through
    // connectSlotsByName, and it lets tests find the box.
    colorSpaceSelector_->setObjectName(QStringLiteral("colorSpaceSelector"));
    // The names of the colour spaces are the same in every language.
    colorSpaceSelector_->addItems({QStringLiteral("RGB"), QStringLiteral("BGR"), QStringLiteral("YCbCr"),
                                   QStringLiteral("HLS"), QStringLiteral("HSV")});
    imageView_ = new orvek::qt::gui::widgets::ImageView(this);
    imageView_->setObjectName(QStringLiteral("imageView"));
    imageView_->setColorConversionEnabled(false);

    auto* row = new QHBoxLayout;
    row->addWidget(label_);
    row->addWidget(colorSpaceSelector_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(row);
    layout->addWidget(imageView_, 1);

    // The stored index is set before the slots are connected, so showing it (2 selects "YCbCr")
    // writes nothing back to the unit.
    colorSpaceSelector_->setCurrentIndex(readInput("colorspace").toInt());
    getDelegate().registerInput("colorspace", 1);
    getDelegate().registerOutput("output", 1);
    // From this point on, every change of the selection, by the user or by code without blocked
    // signals, writes the input.
    QMetaObject::connectSlotsByName(this);
}

Conversion::~Conversion() = default;

// The colon is added after translation, so the translatable text is only "Color space".
void Conversion::translate() { label_->setText(trans(QStringLiteral("Color space")) + QLatin1Char(':')); }

// Writes the chosen index as the input's new value, for example 4 for "HSV".
void Conversion::on_colorSpaceSelector_currentIndexChanged(int index) { writeInput("colorspace", Variant(index)); }

void Conversion::update(const plugin::gui::UnitHistoryBundle& bundle) {
    if (const auto history = bundle.getInputHistory("colorspace")) {
        // With the box's signals blocked, a delivered value moves the selection without being
        // written back as if the user had edited it.
        const QSignalBlocker blocker(colorSpaceSelector_);
        colorSpaceSelector_->setCurrentIndex(history->last().toInt());
    }
    // Only the newest value of each history is shown; a bundle that lacks one of the two histories
    // leaves that widget unchanged.
    if (const auto history = bundle.getOutputHistory("output"))
        imageView_->setImage(vision::ui::imageOf(history->last()), true);
}

} // namespace imageprocessing

namespace {

struct PluginGuiInterface : vision::ui::UnitDialogInterface<imageprocessing::Conversion> {
    PluginGuiInterface() : UnitDialogInterface("Imageprocessing", "Orvek GmbH Colorspace Conversion") {}
};

} // namespace

PLUGIN_GUI_INTERFACE(PluginGuiInterface)
