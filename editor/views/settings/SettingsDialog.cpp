/*
 * Lets the user edit a project's three skill levels and writes them to the project's Skill. The
 * constructor lays out one SkillSlider per level and names the positions through translate.
 * setProject then loads the levels before connecting the sliders to on_modified, so loading does
 * not count as a change. on_buttonClicked dispatches by button role: OK and Apply run
 * applySettings, which writes the levels, marks the layout modified after a change and disables
 * Apply again.
 */
#include <editor/views/settings/SettingsDialog.h>

#include <editor/project/Project.h>
#include <editor/project/settings/Skill.h>
#include <editor/views/settings/SkillSlider.h>

#include <orvek/qt/translation/Manager.h>

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace wirebench {
namespace project {
namespace settings {

// With top level 15 and step 5, each slider runs from 0 to 20, and position 20 stands for -1, no
// restriction.
SettingsDialog::SettingsDialog(Project* project, QWidget* parent)
    : QDialog(parent, Qt::MSWindowsFixedSizeDialogHint), project_(nullptr), modified_(false),
      deviceSlider_(new SkillSlider(15, 5, this)), unitSlider_(new SkillSlider(15, 5, this)),
      typeSystemSlider_(new SkillSlider(15, 5, this)),
      buttonBox_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply, this)) {
    setWindowTitle(tr("Project Settings"));
    setWindowIcon(QIcon(QStringLiteral(":/wirebench_lib/icons/settings16.png")));

    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto* grid = new QGridLayout;
    grid->setColumnMinimumWidth(2, 30);
    grid->setHorizontalSpacing(50);
    const QString labels[] = {tr("Device skill level:"), tr("Unit skill level:"), tr("Type system skill level:")};
    SkillSlider* sliders[] = {deviceSlider_, unitSlider_, typeSystemSlider_};
    // Texts and sliders are paired by index, so both arrays must keep the same order.
    for (int row = 0; row < 3; ++row) {
        grid->addWidget(new QLabel(labels[row], this), row, 0);
        grid->addWidget(sliders[row], row, 1);
        grid->addWidget(sliders[row]->valueLabel(), row, 2);
    }
    auto* group = new QGroupBox(tr("Skill settings"), this);
    group->setLayout(grid);
    layout->addWidget(group);
    layout->addWidget(buttonBox_);
    buttonBox_->button(QDialogButtonBox::Apply)->setEnabled(false);

    connect(buttonBox_, &QDialogButtonBox::clicked, this, &SettingsDialog::on_buttonClicked);
    // setLabels re-emits valueChanged, so a language change after setProject marks the dialog
    // modified.
    connect(&orvek::qt::translation::Manager::singleton(), &orvek::qt::translation::Manager::languageChanged, this,
            &SettingsDialog::translate);
    // Runs before setProject connects on_modified, so the first labelling does not count as a
    // change.
    translate();
    setProject(project);
}

SettingsDialog::~SettingsDialog() = default;

void SettingsDialog::setProject(Project* project) {
    project_ = project;
    const Skill& skill = *project_->skill();
    deviceSlider_->setLevel(skill.deviceSkillLevel());
    unitSlider_->setLevel(skill.unitSkillLevel());
    typeSystemSlider_->setLevel(skill.typeSystemFeatureSkillLevel());
    // Connected only now, so that the dialog starts unmodified.
    for (SkillSlider* slider : {deviceSlider_, unitSlider_, typeSystemSlider_})
        connect(slider, &QSlider::valueChanged, this, &SettingsDialog::on_modified);
}

void SettingsDialog::translate() {
    // Each position reads the text of the highest key not above it: 0-4 easy, 5-9 medium, 10-14
    // advanced, 15 expert, 20 no restriction.
    const QMap<int, QString> labels{{-1, tr("no restriction")}, {0, tr("easy")},     {5, tr("medium")},
                                    {10, tr("advanced")},       {15, tr("expert")}};
    for (SkillSlider* slider : {deviceSlider_, unitSlider_, typeSystemSlider_})
        slider->setLabels(labels);
}

void SettingsDialog::on_buttonClicked(QAbstractButton* button) {
    switch (buttonBox_->buttonRole(button)) {
    case QDialogButtonBox::AcceptRole:
        applySettings();
        // The levels are written before closing, so they are in the project when exec returns.
        accept();
        break;
    case QDialogButtonBox::RejectRole:
        reject();
        break;
    case QDialogButtonBox::ApplyRole:
        applySettings();
        break;
    default:
        break;
    }
}

void SettingsDialog::on_modified() {
    modified_ = true;
    buttonBox_->button(QDialogButtonBox::Apply)->setEnabled(true);
}

void SettingsDialog::applySettings() {
    Skill& skill = *project_->skill();
    skill.setDeviceSkillLevel(deviceSlider_->level());
    skill.setUnitSkillLevel(unitSlider_->level());
    skill.setTypeSystemFeatureSkillLevel(typeSystemSlider_->level());
    // The levels are written in any case; only a slider change since the last apply marks the
    // layout modified.
    if (modified_)
        project_->setLayoutModified(true);
    modified_ = false;
    buttonBox_->button(QDialogButtonBox::Apply)->setEnabled(false);
}

} // namespace settings
} // namespace project
} // namespace wirebench
