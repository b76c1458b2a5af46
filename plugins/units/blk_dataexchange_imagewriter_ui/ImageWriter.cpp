// The editor-side library of the image writer unit: its dialog.

#include "ImageWriter.h"

#include <imagefiles/ImageFiles.h>

#include <unitframe/WidgetPlugin.h>

#include <plugin/gui/HistoryBundle.h>
#include <plugin/gui/UnitDelegate.h>

#include <lumutil/Log.h>

#include <orvek/core/image/Image.h>
#include <orvek/qt/gui/widgets/ImageView.h>

#include <QComboBox>
#include <QFormLayout>
#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdint>

namespace imagewriter {

using orvek::core::Variant;

namespace {

/// The format the run side uses for a position outside the list.
const QString fallbackFormat = QStringLiteral("bmp");

// Converts to UTF-8 bytes for the std::string variants the unit stores.
std::string utf8(const QString& text) { return text.toUtf8().toStdString(); }

} // namespace

// Builds the form, fills the format list, shows the stored settings and only then connects the
// slots. That order keeps the initial setText and setValue calls, which emit textChanged and
// valueChanged, from writing anything.
ImageWriter::ImageWriter(plugin::gui::UnitDelegate& delegate)
    : ImageFolderDialog(delegate, "Choose directory storing images"), dirLabel_(new QLabel(this)),
      prefixLabel_(new QLabel(this)), prefix_(new QLineEdit(this)), formatLabel_(new QLabel(this)),
      format_(new QComboBox(this)), numzerosLabel_(new QLabel(this)), numzeros_(new QSpinBox(this)),
      stepLabel_(new QLabel(this)), step_(new QLCDNumber(this)) {
    prefix_->setObjectName(QStringLiteral("prefix"));
    format_->setObjectName(QStringLiteral("format"));
    numzeros_->setObjectName(QStringLiteral("numzeros"));
    // QSpinBox clamps values outside its range. For example, a stored numzeros of 0 is shown as 1,
    // or one of 20 as 16, but the stored value is not rewritten.
    numzeros_->setRange(1, 16);
    step_->setObjectName(QStringLiteral("step"));

    auto* form = new QFormLayout;
    form->addRow(dirLabel_, folderRow());
    form->addRow(prefixLabel_, prefix_);
    form->addRow(formatLabel_, format_);
    form->addRow(numzerosLabel_, numzeros_);
    form->addRow(stepLabel_, step_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(imageView(), 1);

    // Each item carries its position as data. What the unit receives is the position passed by
    // activated, which is the same number because items are added in the list's order.
    const QStringList formats = imagefiles::writableFormats();
    for (int index = 0; index < formats.size(); ++index)
        format_->addItem(formats.at(index), index);
    // The list must be filled before this call, since showFormat compares the stored position with
    // format_->count().
    showFormat(readInput("format").toInt());
    folderField()->setText(QString::fromStdString(readInput("directory").toString()));
    prefix_->setText(QString::fromStdString(readInput("prefix").toString()));
    numzeros_->setValue(readInput("numzeros").toInt());

    // The registration order image, directory, prefix, format, numzeros, step, running is checked
    // call by call in the dialog tests.
    for (const char* input : {"image", "directory", "prefix", "format", "numzeros"})
        getDelegate().registerInput(input, 1);
    getDelegate().registerStateVariable("step", 1);
    getDelegate().registerStateVariable("running", 1);
    QMetaObject::connectSlotsByName(this);
}

ImageWriter::~ImageWriter() = default;

// Example: with 6 writable formats and a stored 9, findText finds bmp and that row is selected. A
// warning names 9 and 6 and is logged once. A stored -1 also selects bmp but logs nothing, because
// only positions at or beyond the count are reported. When bmp is missing from the list, row 0 is
// used.
void ImageWriter::showFormat(int stored) {
    int index = stored;
    if (stored < 0 || stored >= format_->count()) {
        const int fallback = format_->findText(fallbackFormat);
        index = fallback >= 0 ? fallback : 0;
        // Comparing with reportedFormat_ keeps later refreshes that carry the same stale position
        // from logging again. A different stale position is reported anew.
        if (stored >= format_->count() && stored != reportedFormat_) {
            reportedFormat_ = stored;
            lumutil::Log::singleton() << lumutil::Log::Warning << "Image writer: the image format number " << stored
                                      << " is not among the " << format_->count()
                                      << " formats this installation can write; "
                                      << utf8(format_->itemText(index)) << " is used.\n";
        }
    }
    // activated fires only on a user's choice, so selecting here writes nothing. The blocker also
    // keeps the index-change signals quiet.
    const QSignalBlocker blocker(format_);
    format_->setCurrentIndex(index);
}

void ImageWriter::translate() {
    ImageFolderDialog::translate();
    dirLabel_->setText(trans(QStringLiteral("Directory")) + ':');
    prefixLabel_->setText(trans(QStringLiteral("Prefix")) + ':');
    formatLabel_->setText(trans(QStringLiteral("Format")) + ':');
    numzerosLabel_->setText(trans(QStringLiteral("Num zeros")) + ':');
    stepLabel_->setText(trans(QStringLiteral("Step")) + ':');
}

// Every value is taken from the last history entry. Each signal blocker keeps the refresh from
// reaching the slots, which would write it back.
void ImageWriter::update(const plugin::gui::UnitHistoryBundle& bundle) {
    if (const auto history = bundle.getInputHistory("image"))
        imageView()->setImage(history->last().value<orvek::core::image::Image>(), true);
    if (const auto history = bundle.getInputHistory("numzeros")) {
        const QSignalBlocker blocker(numzeros_);
        numzeros_->setValue(history->last().toInt());
    }
    if (const auto history = bundle.getInputHistory("format"))
        showFormat(history->last().toInt());
    if (const auto history = bundle.getInputHistory("directory")) {
        const QSignalBlocker blocker(folderField());
        folderField()->setText(QString::fromStdString(history->last().toString()));
    }
    if (const auto history = bundle.getInputHistory("prefix")) {
        const QSignalBlocker blocker(prefix_);
        prefix_->setText(QString::fromStdString(history->last().toString()));
    }
    // The run side counts steps as an unsigned 32-bit value, and toInt turns it into the number
    // shown. A history holding 42 shows 42.
    if (const auto history = bundle.getStateVariableHistory("step"))
        step_->display(history->last().toInt());
    // The five setting widgets are locked while running is true. The open button is left out so
    // the folder can still be viewed during a run.
    if (const auto history = bundle.getStateVariableHistory("running")) {
        const bool editable = !history->last().toBool();
        for (QWidget* widget : {static_cast<QWidget*>(folderField()), static_cast<QWidget*>(folderButton()),
                                static_cast<QWidget*>(prefix_), static_cast<QWidget*>(format_),
                                static_cast<QWidget*>(numzeros_)})
            widget->setEnabled(editable);
    }
}

// textChanged also fires for setText calls made in code, which is why update blocks the field's
// signals and the constructor connects only after filling it.
void ImageWriter::on_dir_textChanged(const QString& text) { writeInput("directory", Variant(utf8(text))); }

void ImageWriter::on_prefix_textChanged(const QString& text) { writeInput("prefix", Variant(utf8(text))); }

// The combo index is cast to a 32-bit integer so the stored variant has a fixed-width type.
void ImageWriter::on_format_activated(int index) { writeInput("format", Variant(static_cast<std::int32_t>(index))); }

void ImageWriter::on_numzeros_valueChanged(int value) {
    writeInput("numzeros", Variant(static_cast<std::int32_t>(value)));
}

} // namespace imagewriter

namespace {

struct PluginGuiInterface : unitframe::WidgetPlugin {
    PluginGuiInterface()
        : WidgetPlugin("Image Writer",
                       {{"Orvek GmbH Image Writer", "dialog", unitframe::makeWidget<imagewriter::ImageWriter>}}) {}
};

} // namespace

PLUGIN_GUI_INTERFACE(PluginGuiInterface)
