/*
 * Builds the two import dialogs. One maps each device of another project file onto a device of
 * this project of the same type; the other picks which of the file's programs to import. Both get
 * their OK/Cancel box from addButtons and disable OK while the choice is incomplete. Callers read
 * the results afterwards through mapping and selection.
 */
#include <app/gui/ImportDialogs.h>

#include <editor/project/Project.h>

#include <engine/device/model/DeviceInstance.h>
#include <engine/device/model/DeviceType.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vanview {

namespace {

// Wires OK to accept and Cancel to reject, and returns the box so callers can reach its OK button.
QDialogButtonBox* addButtons(QDialog* dialog, QLayout* layout) {
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    layout->addWidget(buttons);
    return buttons;
}

} // namespace

DeviceMappingChoice::DeviceMappingChoice(const QMap<QString, QString>& devices, wirebench::project::Project* project,
                                         QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(tr("Device mapping"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    layout->addLayout(form);
    bool complete = true;
    // QMap iteration, so the rows come in the order of the file device names.
    for (auto it = devices.begin(); it != devices.end(); ++it) {
        auto* box = new QComboBox(this);
        for (const wirebench::project::DevicePtr& device : project->devices()) {
            const auto& instance = device->deviceInstance();
            // Compared as strings: the type's XML id against the type id given for the file
            // device.
            if (instance && instance->deviceType() &&
                QString::fromStdString(instance->deviceType()->getXmlId().toStdString()) == it.value())
                box->addItem(device->name());
        }
        // An exact name match is preselected; otherwise the box keeps its first item.
        const int same = box->findText(it.key());
        if (same >= 0)
            box->setCurrentIndex(same);
        // One row without a device of the same type disables OK for good, since nothing enables it
        // again later.
        complete = complete && box->count() > 0;
        form->addRow(it.key(), box);
        choices_.insert(it.key(), box);
    }
    addButtons(this, layout)->button(QDialogButtonBox::Ok)->setEnabled(complete);
}

DeviceMappingChoice::~DeviceMappingChoice() = default;

// Rows with an empty box are left out, so the map can have fewer entries than the file has
// devices.
QMap<QString, QString> DeviceMappingChoice::mapping() const {
    QMap<QString, QString> result;
    for (auto it = choices_.begin(); it != choices_.end(); ++it)
        if (!it.value()->currentText().isEmpty())
            result.insert(it.key(), it.value()->currentText());
    return result;
}

SubprogramChoice::SubprogramChoice(const QMap<QString, QStringList>& programs, QWidget* parent)
    : QDialog(parent), list_(new QListWidget(this)) {
    setWindowTitle(tr("Import subprograms"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_);
    for (auto it = programs.begin(); it != programs.end(); ++it) {
        auto* item = new QListWidgetItem(it.key(), list_);
        // Enabled and checkable, but not selectable.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    QPushButton* ok = addButtons(this, layout)->button(QDialogButtonBox::Ok);
    ok->setEnabled(!programs.isEmpty());
    // Checked again on every item change, so OK is disabled when the last program is unchecked.
    connect(list_, &QListWidget::itemChanged, this, [this, ok] { ok->setEnabled(!selection().isEmpty()); });
}

SubprogramChoice::~SubprogramChoice() = default;

QStringList SubprogramChoice::selection() const {
    QStringList names;
    for (int i = 0; i < list_->count(); ++i)
        if (list_->item(i)->checkState() == Qt::Checked)
            names.append(list_->item(i)->text());
    return names;
}

} // namespace vanview
