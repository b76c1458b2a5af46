#pragma once

#include <QDialog>

class QAbstractButton;
class QDialogButtonBox;

namespace wirebench {
namespace project {

class Project;

namespace settings {

class SkillSlider;

/// "Project Settings": the three skill levels of a project (devices, units, type system), one slider
/// each, with OK, Cancel and Apply. The dialog starts unmodified; moving a slider (or a change of
/// language, which names the positions anew) marks it modified and enables Apply. OK applies and
/// closes, Apply applies and stays, Cancel closes and keeps nothing.
///
/// Applying sets the project's levels through its Skill (so their signals go out) and, when the dialog
/// was modified, marks the project's layout modified; the levels are saved with the project. No undo
/// command is made.
class SettingsDialog : public QDialog {
    Q_OBJECT

public:
    /// The dialog for the project (not owned, must outlive the dialog).
    SettingsDialog(Project* project, QWidget* parent);
    ~SettingsDialog() override;

    SkillSlider* deviceSlider() const { return deviceSlider_; }
    SkillSlider* unitSlider() const { return unitSlider_; }
    SkillSlider* typeSystemSlider() const { return typeSystemSlider_; }
    QDialogButtonBox* buttonBox() const { return buttonBox_; }
    bool isModified() const { return modified_; }

public slots:
    /// Names the slider positions in the current language.
    void translate();

private slots:
    void on_buttonClicked(QAbstractButton* button);
    void on_modified();

private:
    void applySettings();
    void setProject(Project* project);

    Project* project_;
    bool modified_;
    SkillSlider* deviceSlider_;
    SkillSlider* unitSlider_;
    SkillSlider* typeSystemSlider_;
    QDialogButtonBox* buttonBox_;
};

} // namespace settings
} // namespace project
} // namespace wirebench
