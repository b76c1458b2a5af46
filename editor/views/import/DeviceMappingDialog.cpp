/*
 * Builds the device-mapping dialog. The constructor groups the open project's device names by
 * device-type id and lays out one row per device of the other file. Every combo starts disabled
 * with only "(unassigned)" until the closing update(0) fills them. Each combo's index change
 * re-runs update, which rebuilds all combos so that a device picked in one row disappears from the
 * others, and enables OK only when every row with candidates has a choice. getMapping reads the
 * rows' final choices.
 */
#include <editor/views/import/DeviceMappingDialog.h>

#include <editor/project/Device.h>
#include <editor/project/Project.h>
#include <editor/project/Texts.h>

#include <engine/device/model/DeviceInstance.h>
#include <engine/device/model/DeviceType.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFont>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

namespace wirebench {
namespace project {
namespace import {

namespace {

/// The device type of the user's own function blocks: when the open project has one, its programs map onto it.
const QString functionBlocksType = QStringLiteral("MyFuncBlocks");

Qt::WindowFlags dialogFlags() {
    return Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
           Qt::CustomizeWindowHint;
}

QLabel* header(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    // Weight 75 is bold on the 0 to 99 scale that QFont::setWeight(int) takes.
    font.setWeight(75);
    label->setFont(font);
    return label;
}

} // namespace

DeviceMappingDialog::DeviceMappingDialog(const QMap<QString, QString>& devices, Project* project, QWidget* parent)
    : QDialog(parent, dialogFlags()), buttons_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel)),
      hasFunctionBlocks_(false) {
    setWindowTitle(tr("Device mapping"));
    // Without a project there are no candidates: every combo stays disabled and OK stays enabled.
    if (project) {
        for (const DevicePtr& device : project->devices()) {
            const auto& instance = device->deviceInstance();
            // Devices lacking an instance or a type cannot be matched by type id, so they are
            // never offered.
            if (!instance || !instance->deviceType())
                continue;
            const QString typeId = toQString(instance->deviceType()->getXmlId());
            projectDevices_[typeId] << device->name();
            if (typeId == functionBlocksType)
                hasFunctionBlocks_ = true;
        }
    }

    auto* layout = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    layout->addLayout(grid);
    layout->addWidget(buttons_);
    grid->addWidget(header(tr("Device name"), this), 0, 0);
    grid->addWidget(header(tr("Device type"), this), 0, 1);
    grid->addWidget(header(tr("Assigned device"), this), 0, 2);
    int row = 1;
    // QMap iterates in ascending key order, so the rows follow the instance names; row numbers
    // start at 1, below the header row.
    for (auto it = devices.cbegin(); it != devices.cend(); ++it, ++row) {
        auto* choice = new QComboBox(this);
        choice->addItem(tr("(unassigned)"));
        choice->setEnabled(false);
        grid->addWidget(new QLabel(it.key(), this), row, 0);
        grid->addWidget(new QLabel(it.value(), this), row, 1);
        grid->addWidget(choice, row, 2);
        names_ << it.key();
        typeIds_ << it.value();
        choices_ << choice;
        connect(choice, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &DeviceMappingDialog::update);
    }
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    update(0);
}

DeviceMappingDialog::~DeviceMappingDialog() = default;

void DeviceMappingDialog::update(int) {
    QSet<QString> taken;
    // The taken names are collected before any combo is cleared, because clearing changes
    // currentText; names are compared as plain text across all types.
    for (QComboBox* choice : qAsConst(choices_))
        if (choice->currentIndex() > 0)
            taken.insert(choice->currentText());

    bool complete = true;
    for (int row = 0; row < choices_.size(); ++row) {
        QComboBox* choice = choices_[row];
        const QString chosen = choice->currentText();
        // Signals are blocked while the combo is refilled, so that clear and addItem do not call
        // update again from inside itself.
        const bool blocked = choice->blockSignals(true);
        choice->clear();
        choice->addItem(tr("(unassigned)"));
        for (const QString& name : projectDevices_.value(typeIds_[row]))
            if (!taken.contains(name) || name == chosen)
                choice->addItem(name);
        // A chosen name that is no longer listed gives findText -1, which qMax turns into
        // "(unassigned)". Example: rows X and Y of type T, with candidates A and B; once X picks
        // A, Y offers only B, and OK stays disabled until Y picks B.
        choice->setCurrentIndex(qMax(0, choice->findText(chosen, Qt::MatchExactly | Qt::MatchCaseSensitive)));
        choice->setEnabled(choice->count() > 1);
        choice->blockSignals(blocked);
        if (choice->count() > 1 && choice->currentIndex() == 0)
            complete = false;
    }
    buttons_->button(QDialogButtonBox::Ok)->setEnabled(complete);
}

QMap<QString, QString> DeviceMappingDialog::getMapping() const {
    QMap<QString, QString> mapping;
    for (int row = 0; row < choices_.size(); ++row)
        if (choices_[row]->currentIndex() > 0)
            mapping.insert(names_[row], choices_[row]->currentText());
    if (hasFunctionBlocks_)
        mapping.insert(functionBlocksType, functionBlocksType);
    return mapping;
}

} // namespace import
} // namespace project
} // namespace wirebench
