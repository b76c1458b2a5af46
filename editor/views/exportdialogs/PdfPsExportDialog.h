#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QSpinBox;

namespace wirebench {
namespace project {
namespace exportdialogs {

/// "PDF / PostScript export": the resolution, the paper size and full-page printing of a program's or the whole
/// project's PDF or PostScript export.
///
/// The choices are restored from the application's settings store when the dialog is made and stored there when
/// OK is pressed, in the group "Export/ProjectToPdfPs" or "Export/ProgramToPdfPs" ("resolution", "userresolution",
/// "paperSize", "fullpage", "windowPosition"); Cancel stores nothing. Paper sizes are Qt's page-size values: "A3"
/// 8, "A4" 0, "Legal" 3, "Letter" 2, and for a program export "Adjusted" 30, a page exactly as large as the program,
/// with "Full page" switched on and fixed.
class PdfPsExportDialog : public QDialog {
    Q_OBJECT

public:
    /// The page size that stands for "Adjusted".
    static constexpr int adjustedPaperSize = 30;

    PdfPsExportDialog(bool isProjectExport, QWidget* parent = nullptr, Qt::WindowFlags flags = {});
    ~PdfPsExportDialog() override;

    /// The chosen page-size value; without a current entry 0 for a project export and 30 for a program export.
    int paperSize() const;
    /// The chosen resolution in dots per inch (the user-defined value for "User defined:").
    int resolution() const;
    bool fullPage() const;

private slots:
    /// Stores the choices in the export kind's settings group, then accepts.
    void on_buttons_accepted();
    /// Enables the user-defined resolution exactly for "User defined:".
    void on_resChoice_currentIndexChanged(int index);
    /// "Adjusted" switches "Full page" on and disables it; another size enables it, keeping its state.
    void on_paperSizeChoice_currentIndexChanged(int index);

private:
    QString settingsGroup() const;
    int defaultPaperSize() const;

    QComboBox* resChoice_;
    QSpinBox* userResolution_;
    QComboBox* paperSizeChoice_;
    QCheckBox* fullPageBox_;
    QDialogButtonBox* buttons_;
    bool isProjectExport_;
};

} // namespace exportdialogs
} // namespace project
} // namespace wirebench
