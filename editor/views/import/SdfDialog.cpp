/*
 * Lists the other file's subprograms for import in a sorted multi-selection list. A subprogram
 * that uses a device neither mapped nor named "Variables" is shown greyed and unselectable, with a
 * tool tip naming each such device and its type. A note below the list tells whether some or all
 * entries are blocked. The Import button is enabled only while at least one entry is selected, and
 * getSelection returns the selected names.
 */
#include <editor/views/import/SdfDialog.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace wirebench {
namespace project {
namespace import {

namespace {

/// The project's own device of global variables, which every project has and no mapping names.
const QString variablesDevice = QStringLiteral("Variables");

} // namespace

SdfDialog::SdfDialog(const QMap<QString, QStringList>& subprograms, const QMap<QString, QString>& devices,
                     const QMap<QString, QString>& mapping, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::CustomizeWindowHint),
      sdfList_(new QListWidget(this)), buttons_(new QDialogButtonBox(QDialogButtonBox::Cancel, this)),
      importButton_(buttons_->addButton(tr("Import"), QDialogButtonBox::AcceptRole)) {
    setWindowTitle(tr("Available subprograms"));
    sdfList_->setObjectName(QStringLiteral("sdfList"));
    sdfList_->setSelectionMode(QAbstractItemView::MultiSelection);
    sdfList_->setSortingEnabled(true);
    importButton_->setEnabled(false);

    int greyed = 0;
    for (auto it = subprograms.cbegin(); it != subprograms.cend(); ++it) {
        auto* item = new QListWidgetItem(it.key());
        QString missing;
        for (const QString& device : it.value())
            if (!mapping.contains(device) && device != variablesDevice)
                missing += QStringLiteral("\n%1 (%2)").arg(device, devices.value(device));
        if (!missing.isEmpty()) {
            item->setToolTip(tr("Required but unavailable devices:\n") + missing);
            // With both flags cleared the item cannot be selected, so getSelection never returns a
            // greyed subprogram.
            item->setFlags(item->flags() & ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled));
            ++greyed;
        }
        sdfList_->addItem(item);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(sdfList_);
    if (greyed > 0) {
        auto* note = new QLabel(
            greyed == subprograms.size()
                ? tr("Due to the device configuration there is no subprogram that can be imported into this project.")
                : tr("Items which are grayed out cannot be imported due to improper device configuration."),
            this);
        note->setWordWrap(true);
        layout->addWidget(note);
    }
    layout->addWidget(buttons_);

    connect(sdfList_, &QListWidget::itemSelectionChanged, this, &SdfDialog::on_sdfList_itemSelectionChanged);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

SdfDialog::~SdfDialog() = default;

QStringList SdfDialog::getSelection() const {
    QStringList names;
    // The names come in the order selectedItems reports them, which need not be the list's sorted
    // order.
    for (const QListWidgetItem* item : sdfList_->selectedItems())
        names << item->text();
    return names;
}

void SdfDialog::on_sdfList_itemSelectionChanged() { importButton_->setEnabled(!sdfList_->selectedItems().isEmpty()); }

} // namespace import
} // namespace project
} // namespace wirebench
