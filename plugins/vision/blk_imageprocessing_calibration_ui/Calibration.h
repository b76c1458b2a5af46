#pragma once

#include <plugin/gui/UnitDialog.h>

#include <aruco/CameraParameters.h>

#include <QMap>
#include <QString>

class QListWidget;
class QPushButton;

namespace imageprocessing {

/// The calibrations of a camera by image size, keyed "<width> <height>" (Qt's string order orders them).
using CalibrationMap = QMap<QString, aruco::CameraParameters>;

/// The dialog of the calibration unit. The unit keeps up to 16 camera calibrations as camera-parameter documents
/// (XML) in its string inputs "c0" to "c15"; the dialog lists them by image size. "Load" ("openPb") reads further
/// calibration files (".yml") into the calibrations held by the state variable "params" and stores them in the
/// inputs (the first 16 in key order); "Clear" ("clearPb") empties "params" and the inputs; "Generate..."
/// ("genPb") starts the camera calibration program. The list ("calibrations") follows "params".
class Calibration : public plugin::gui::UnitDialog {
    Q_OBJECT

public:
    static constexpr int maxCalibrations = 16;

    explicit Calibration(plugin::gui::UnitDelegate& delegate, QWidget* parent = nullptr);
    ~Calibration() override;

    void translate() override;
    void update(const plugin::gui::UnitHistoryBundle& bundle) override;
    using UnitDialog::update;

    /// The key of a calibration: its image width and height, "640 480".
    static QString keyOf(const aruco::CameraParameters& parameters);

private slots:
    void on_openPb_clicked();
    void on_genPb_clicked();
    void on_clearPb_clicked();

private:
    void showKeys(const CalibrationMap& calibrations);
    /// Stores the first 16 calibrations in the inputs and empties the others.
    void writeInputs(const CalibrationMap& calibrations);

    QListWidget* list_;
    QPushButton* openPb_;
    QPushButton* clearPb_;
    QPushButton* genPb_;
    QString lastPath_;
};

} // namespace imageprocessing
