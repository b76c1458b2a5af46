// The editor-side library of the calibration unit: its dialog.

#include "Calibration.h"

#include <vision/ui/HelperProgram.h>
#include <vision/ui/UnitDialogInterface.h>

#include <plugin/gui/HistoryBundle.h>
#include <plugin/gui/UnitDelegate.h>

#include <orvek/qt/FileDialog.h>
#include <orvek/qt/MessageBox.h>

#include <opencv2/core.hpp>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryFile>
#include <QVBoxLayout>

#include <string>

namespace imageprocessing {

using orvek::core::Variant;

namespace {

/// The input of the i-th calibration.
std::string input(int index) { return "c" + std::to_string(index); }

/// A temporary file name of our own (the file exists and is removed with `file`); empty when none can be made.
QString temporaryName(QTemporaryFile& file) {
    // Opening creates the file under a unique name made from the template; closing keeps the file
    // on disk until the QTemporaryFile is destroyed, so another writer can use the name in the
    // meantime.
    if (!file.open())
        return QString();
    file.close();
    return file.fileName();
}

QString temporaryTemplate() { return QDir::temp().filePath(QStringLiteral("calibration_XXXXXX.xml")); }

/// Reads a camera-parameter document (the text of an input); throws cv::Exception as the file reader does.
aruco::CameraParameters fromDocument(const std::string& document) {
    QTemporaryFile file(temporaryTemplate());
    // The reader takes only a path, so the document goes through a file, and that file exists
    // until this function returns.
    if (!file.open())
        CV_Error(cv::Error::StsError, "Cannot write a temporary file");
    file.write(document.data(), static_cast<qint64>(document.size()));
    file.close();
    aruco::CameraParameters parameters;
    parameters.readFromXMLFile(file.fileName().toStdString());
    return parameters;
}

} // namespace

Calibration::Calibration(plugin::gui::UnitDelegate& delegate, QWidget* parent) : UnitDialog(delegate, parent) {
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("calibrations"));
    openPb_ = new QPushButton(this);
    openPb_->setObjectName(QStringLiteral("openPb"));
    clearPb_ = new QPushButton(this);
    clearPb_->setObjectName(QStringLiteral("clearPb"));
    genPb_ = new QPushButton(this);
    genPb_->setObjectName(QStringLiteral("genPb"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    layout->addWidget(openPb_);
    layout->addWidget(clearPb_);
    layout->addWidget(genPb_);

    getDelegate().registerStateVariable("params", 1);
    QMetaObject::connectSlotsByName(this);

    // What the unit stores; the map is only shown (Load extends the one "params" holds).
    CalibrationMap stored;
    // All 16 inputs are tried: empty ones are skipped, and an unreadable one is logged and left
    // out, so a gap at "c1" does not hide "c5".
    for (int index = 0; index < maxCalibrations; ++index) {
        const std::string document = readInput(input(index).c_str()).toString();
        if (document.empty())
            continue;
        try {
            const aruco::CameraParameters parameters = fromDocument(document);
            // When two inputs have the same size, the later one is kept, because insert replaces
            // the value under an existing key.
            stored.insert(keyOf(parameters), parameters);
            qDebug() << "Read camera parameters " << keyOf(parameters);
        } catch (const cv::Exception& error) {
            qDebug() << QString::fromStdString(error.err);
        }
    }
    showKeys(stored);
}

Calibration::~Calibration() = default;

QString Calibration::keyOf(const aruco::CameraParameters& parameters) {
    // Width comes first, so 640 by 480 gives "640 480"; keys compare as text, so "1280 720" is
    // listed before "640 480".
    return QStringLiteral("%1 %2").arg(parameters.size.width).arg(parameters.size.height);
}

void Calibration::translate() {
    openPb_->setText(trans(QStringLiteral("Load")));
    openPb_->setToolTip(trans(QStringLiteral("Load camera calibration")));
    genPb_->setText(trans(QStringLiteral("Generate...")));
    genPb_->setToolTip(trans(QStringLiteral("Start camera calibration program")));
    clearPb_->setText(trans(QStringLiteral("Clear")));
    clearPb_->setToolTip(trans(QStringLiteral("Remove all camera calibrations")));
}

void Calibration::showKeys(const CalibrationMap& calibrations) {
    list_->clear();
    list_->addItems(calibrations.keys());
}

void Calibration::on_openPb_clicked() {
    // The first question starts in the home folder; later ones start at the first file chosen last
    // time, which is a file path, not its folder.
    if (lastPath_.isEmpty())
        lastPath_ = QDir::homePath();
    const QStringList files = orvek::qt::getOpenFileNames(this, trans(QStringLiteral("Load calibration(s)")),
                                                          lastPath_, QStringLiteral(" (*.yml)"));
    // A cancelled file dialog returns no names and nothing changes.
    if (files.isEmpty())
        return;
    lastPath_ = files.first();
    try {
        // If "params" holds anything other than a CalibrationMap (such as the empty text Clear
        // writes), this gives an empty map, so calibrations held only in the inputs are not
        // carried over.
        CalibrationMap calibrations = readStateVariable("params").value<CalibrationMap>();
        for (const QString& file : files) {
            aruco::CameraParameters parameters;
            // The first file the reader rejects throws and jumps to the warning before "params" or
            // any input is written, so nothing from a partly read choice is stored.
            parameters.readFromXMLFile(file.toStdString());
            calibrations.insert(keyOf(parameters), parameters);
        }
        // The state variable keeps every calibration, including those past the sixteenth, while
        // the inputs take only the first 16.
        writeStateVariable("params", Variant(calibrations));
        writeInputs(calibrations);
    } catch (const cv::Exception& error) {
        orvek::qt::MessageBox::warning(this, trans(QStringLiteral("Error")), QString::fromStdString(error.err),
                                       QMessageBox::Ok);
    }
}

void Calibration::writeInputs(const CalibrationMap& calibrations) {
    // The map iterates in key order, so input "c0" gets the smallest key.
    auto entry = calibrations.cbegin();
    for (int index = 0; index < maxCalibrations; ++index) {
        if (entry == calibrations.cend()) {
            // Inputs after the last calibration are emptied so that no earlier calibration remains
            // in them.
            writeInput(input(index).c_str(), Variant(std::string()));
            continue;
        }
        const aruco::CameraParameters& parameters = entry.value();
        // The iterator moves on before the file steps, so if the temporary file cannot be made or
        // read, that calibration is skipped and its input keeps its previous value.
        ++entry;
        QTemporaryFile file(temporaryTemplate());
        const QString name = temporaryName(file);
        if (name.isEmpty())
            continue;
        // With true the parameters are saved in the XML form, which the constructor's reader turns
        // back into parameters.
        parameters.saveToFile(name.toStdString(), true);
        QFile written(name);
        if (!written.open(QIODevice::ReadOnly))
            continue;
        writeInput(input(index).c_str(), Variant(written.readAll().toStdString()));
    }
}

void Calibration::on_clearPb_clicked() {
    // Clear writes an empty text rather than an empty map; update ignores it because it is not a
    // CalibrationMap, so the list is cleared here directly.
    writeStateVariable("params", Variant(std::string()));
    for (int index = 0; index < maxCalibrations; ++index)
        writeInput(input(index).c_str(), Variant(std::string()));
    list_->clear();
}

void Calibration::on_genPb_clicked() { vision::ui::startHelperProgram(*this, QStringLiteral("cameracalibration")); }

void Calibration::update(const plugin::gui::UnitHistoryBundle& bundle) {
    if (const auto history = bundle.getStateVariableHistory("params")) {
        // Only a CalibrationMap redraws the list; any other value leaves it unchanged.
        if (const auto* calibrations = history->last().get<CalibrationMap>())
            showKeys(*calibrations);
    }
}

} // namespace imageprocessing

namespace {

struct PluginGuiInterface : vision::ui::UnitDialogInterface<imageprocessing::Calibration> {
    PluginGuiInterface() : UnitDialogInterface("Imageprocessing", "Orvek GmbH Calibration") {}
};

} // namespace

PLUGIN_GUI_INTERFACE(PluginGuiInterface)
