/*
 * Builds the PDF/PostScript export dialog: a resolution combo with a spin box for a user-defined
 * value, a paper-size combo and a full-page check box. The constructor fills the combos and wires
 * their index changes to slots that enable or fix the dependent widgets. It then restores the last
 * choices from the settings group of the export kind. The accessors read the chosen values back,
 * and OK writes them to that same group before accepting.
 */
#include <editor/views/exportdialogs/PdfPsExportDialog.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QSettings>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace wirebench {
namespace project {
namespace exportdialogs {

namespace {

/// The place of "User defined:" among the resolutions.
constexpr int userDefinedIndex = 4;
/// The room a window's title bar takes beside its title: the window's icon, its buttons and their margins.
constexpr int titleBarRoom = 160;

} // namespace

PdfPsExportDialog::PdfPsExportDialog(bool isProjectExport, QWidget* parent, Qt::WindowFlags flags)
    : QDialog(parent, flags), resChoice_(new QComboBox), userResolution_(new QSpinBox),
      paperSizeChoice_(new QComboBox), fullPageBox_(new QCheckBox(tr("Full page"))),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal)),
      isProjectExport_(isProjectExport) {
    setWindowTitle(tr("PDF / PostScript export"));
    resChoice_->setObjectName(QStringLiteral("resChoice"));
    userResolution_->setObjectName(QStringLiteral("userResolution"));
    paperSizeChoice_->setObjectName(QStringLiteral("paperSizeChoice"));
    fullPageBox_->setObjectName(QStringLiteral("fullPageBox"));
    buttons_->setObjectName(QStringLiteral("buttons"));

    // Each entry carries its DPI as item data; "User defined:" carries 0, which resolution() and
    // the resolution slot read as the sign to use the spin box.
    for (int dpi : {72, 150, 300, 600})
        resChoice_->addItem(QString::number(dpi), dpi);
    resChoice_->addItem(tr("User defined:"), 0);
    userResolution_->setRange(1, 1200);
    // The item data are the page-size values that paperSize() returns and the settings store;
    // "Adjusted" exists only for a single-program export, so a project export has four entries.
    paperSizeChoice_->addItem(tr("A3"), 8);
    paperSizeChoice_->addItem(tr("A4"), 0);
    paperSizeChoice_->addItem(tr("Legal"), 3);
    paperSizeChoice_->addItem(tr("Letter"), 2);
    if (!isProjectExport_)
        paperSizeChoice_->addItem(tr("Adjusted"), adjustedPaperSize);

    auto* resolutionGroup = new QGroupBox(tr("Resolution (DPI)"));
    auto* resolutionLayout = new QHBoxLayout(resolutionGroup);
    resolutionLayout->addWidget(resChoice_);
    resolutionLayout->addWidget(userResolution_);
    auto* paperGroup = new QGroupBox(tr("Paper size"));
    auto* paperLayout = new QHBoxLayout(paperGroup);
    paperLayout->addWidget(paperSizeChoice_);
    paperLayout->addWidget(fullPageBox_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(resolutionGroup);
    layout->addWidget(paperGroup);
    layout->addWidget(buttons_);

    resolutionGroup->setWhatsThis(tr("Choose resolution here"));
    resChoice_->setWhatsThis(tr("Choose resolution here"));
    userResolution_->setWhatsThis(tr("Use this to specify a special resolution"));
    paperGroup->setWhatsThis(tr("Choose paper size here"));
    paperSizeChoice_->setWhatsThis(tr("Choose paper size here"));

    connect(resChoice_, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PdfPsExportDialog::on_resChoice_currentIndexChanged);
    connect(paperSizeChoice_, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &PdfPsExportDialog::on_paperSizeChoice_currentIndexChanged);
    connect(buttons_, &QDialogButtonBox::accepted, this, &PdfPsExportDialog::on_buttons_accepted);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The first addItem already made index 0 current, and both combos were filled before these
    // connections, so no signal reaches the slots; the explicit call sets the spin box's enabled
    // state, which is disabled for 72 DPI.
    resChoice_->setCurrentIndex(0);
    on_resChoice_currentIndexChanged(0);

    // Wide enough for the window's frame to show the whole title beside the window's icon and buttons, in the
    // frame's bold type.
    QFont titleFont = font();
    titleFont.setBold(true);
    // Example: a title 300 pixels wide in bold asks for 460 pixels; the layout's own minimum wins
    // when it is larger.
    setMinimumWidth(std::max(minimumSizeHint().width(),
                             QFontMetrics(titleFont).horizontalAdvance(windowTitle()) + titleBarRoom));

    QSettings settings;
    settings.beginGroup(settingsGroup());
    if (settings.contains(QStringLiteral("windowPosition")))
        move(settings.value(QStringLiteral("windowPosition")).toPoint());
    const int resolution = settings.value(QStringLiteral("resolution"), 300).toInt();
    const int resolutionIndex = resChoice_->findData(resolution);
    if (resolutionIndex >= 0) {
        resChoice_->setCurrentIndex(resolutionIndex);
    } else {
        resChoice_->setCurrentIndex(userDefinedIndex);
        userResolution_->setValue(resolution);
    }
    userResolution_->setValue(settings.value(QStringLiteral("userresolution"), 100).toInt());
    fullPageBox_->setChecked(settings.value(QStringLiteral("fullpage"), false).toBool());
    // Without a stored size the default is 0 (A4) for a project export and 30 (Adjusted) for a
    // program export.
    const int paperIndex = paperSizeChoice_->findData(settings.value(QStringLiteral("paperSize"), defaultPaperSize()).toInt());
    paperSizeChoice_->setCurrentIndex(paperIndex >= 0 ? paperIndex : userDefinedIndex);
    // Called directly so the full-page box matches the restored size even when no signal fired;
    // with Adjusted it ends checked and disabled, overriding the stored full-page state applied
    // just above.
    on_paperSizeChoice_currentIndexChanged(paperSizeChoice_->currentIndex());
}

PdfPsExportDialog::~PdfPsExportDialog() = default;

QString PdfPsExportDialog::settingsGroup() const {
    return isProjectExport_ ? QStringLiteral("Export/ProjectToPdfPs") : QStringLiteral("Export/ProgramToPdfPs");
}

int PdfPsExportDialog::defaultPaperSize() const { return isProjectExport_ ? 0 : adjustedPaperSize; }

int PdfPsExportDialog::paperSize() const {
    // A current index of -1 (an empty combo) falls back to the export kind's default size.
    return paperSizeChoice_->currentIndex() >= 0 ? paperSizeChoice_->currentData().toInt() : defaultPaperSize();
}

int PdfPsExportDialog::resolution() const {
    const int chosen = resChoice_->currentData().toInt();
    // For example, the 150 entry returns 150, while "User defined:" with the spin box at 450
    // returns 450.
    return chosen > 0 ? chosen : userResolution_->value();
}

bool PdfPsExportDialog::fullPage() const { return fullPageBox_->isChecked(); }

void PdfPsExportDialog::on_buttons_accepted() {
    QSettings settings;
    settings.beginGroup(settingsGroup());
    // Both the effective resolution and the spin box value are kept, so picking a preset does not
    // lose the last user-defined number.
    settings.setValue(QStringLiteral("resolution"), resolution());
    settings.setValue(QStringLiteral("userresolution"), userResolution_->value());
    settings.setValue(QStringLiteral("paperSize"), paperSize());
    settings.setValue(QStringLiteral("fullpage"), fullPage());
    settings.setValue(QStringLiteral("windowPosition"), pos());
    accept();
}

void PdfPsExportDialog::on_resChoice_currentIndexChanged(int index) {
    // Index -1 yields no item data, which toInt turns into 0, so the index check keeps the spin
    // box disabled in that case.
    userResolution_->setEnabled(resChoice_->itemData(index).toInt() == 0 && index >= 0);
}

void PdfPsExportDialog::on_paperSizeChoice_currentIndexChanged(int index) {
    // The full-page state is only forced on, never cleared: leaving Adjusted re-enables the box
    // with the check still set.
    if (index >= 0 && paperSizeChoice_->itemData(index).toInt() == adjustedPaperSize) {
        fullPageBox_->setChecked(true);
        fullPageBox_->setEnabled(false);
    } else {
        fullPageBox_->setEnabled(true);
    }
}

} // namespace exportdialogs
} // namespace project
} // namespace wirebench
