// The skill levels of a project: where they come from (the project's settings, else the application's
// defaults), how they are saved with the project, which items they offer, the slider that shows a level
// by name, and the project settings dialog with OK, Apply and Cancel. When VANVIEW_SCREENSHOT_DIR names
// a folder, the dialog is saved there in English and German.

#include "ProjectFixture.h"

#include <editor/project/actions/SettingsActions.h>
#include <editor/project/settings/Skill.h>
#include <editor/views/settings/SettingsDialog.h>
#include <editor/views/settings/SkillSlider.h>

#include <engine/model/ProjectSettings.h>

#include <orvek/qt/translation/Manager.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

using editor_test::ProjectFixture;
using editor_test::screenshot;
using wirebench::project::settings::SettingsDialog;
using wirebench::project::settings::Skill;
using wirebench::project::settings::SkillSlider;

namespace {

class SkillTest : public ProjectFixture {
protected:
    void TearDown() override {
        // Skill defaults or a language left set by one test would otherwise carry into the
        // defaults and labels of later tests.
        QSettings().remove("Skill");
        orvek::qt::translation::Manager::singleton().setLanguage(QString());
        ProjectFixture::TearDown();
    }

    /// The project's settings subtree "skill".
    util::KeyValue& skillSettings() const {
        // Read through the project each time, so a test sees whatever settings tree the project
        // holds now, including one put back by an undo.
        return project->lumgenProject()->settings()->getChildren(lumgen::model::ProjectSettings::SKILL);
    }

    // Each key is the lowest level that carries the name; -1 names the slider's right end.
    static QMap<int, QString> dialogLabels() {
        return {{-1, "no restriction"}, {0, "easy"}, {5, "medium"}, {10, "advanced"}, {15, "expert"}};
    }
};

} // namespace

TEST_F(SkillTest, ANewProjectTakesTheDefaultLevelsAndCarriesThemInItsSettings) {
    const Skill& skill = *project->skill();
    // With no application defaults, devices and units start unrestricted at -1 and type-system
    // features at 0.
    EXPECT_EQ(skill.deviceSkillLevel(), -1);
    EXPECT_EQ(skill.unitSkillLevel(), -1);
    EXPECT_EQ(skill.typeSystemFeatureSkillLevel(), 0);
    // The levels are stored in the project's settings as strings.
    EXPECT_EQ(skillSettings().getValue("deviceSkillLevel"), "-1");
    EXPECT_EQ(skillSettings().getValue("unitSkillLevel"), "-1");
    EXPECT_EQ(skillSettings().getValue("typeSystemFeatureSkillLevel"), "0");
    // They are written into the project file with the other settings.
    EXPECT_NE(engineXml().find("typeSystemFeatureSkillLevel"), std::string::npos);
}

TEST_F(SkillTest, TheProjectsOwnLevelsComeBeforeTheApplicationsDefaultsWhichAreNeverWritten) {
    // Application defaults are device 5 and type-system feature 10; the project's own tree gives
    // unit 15 and type-system feature 5.
    QSettings store;
    store.setValue("Skill/deviceSkillLevel", 5);
    store.setValue("Skill/typeSystemFeatureSkillLevel", 10);
    util::KeyValue settings;
    util::KeyValue& levels = settings.getChildren("skill");
    levels.setValue("unitSkillLevel", "15");
    levels.setValue("typeSystemFeatureSkillLevel", "5");
    QObject owner;
    Skill skill(&owner, settings);
    // Device 5 comes from the application because the project has none. Unit 15 comes from the
    // project, and so does type-system feature 5, over the default 10.
    EXPECT_EQ(skill.deviceSkillLevel(), 5);
    EXPECT_EQ(skill.unitSkillLevel(), 15);
    EXPECT_EQ(skill.typeSystemFeatureSkillLevel(), 5);
    // The default taken for the device is copied into the project's tree.
    EXPECT_EQ(levels.getValue("deviceSkillLevel"), "5");

    QSignalSpy units(&skill, &Skill::unitSkillLevelChanged);
    skill.setUnitSkillLevel(10);
    // Setting the same level twice signals twice, so there is no check for an unchanged value.
    skill.setUnitSkillLevel(10);
    EXPECT_EQ(units.count(), 2);
    EXPECT_EQ(levels.getValue("unitSkillLevel"), "10");
    // The change goes into the project's tree only, never into the application's defaults.
    EXPECT_FALSE(store.contains("Skill/unitSkillLevel"));
}

TEST_F(SkillTest, AnItemIsOfferedWhenTheLevelOfItsKindIsNegativeOrNotBelowItsOwn) {
    Skill& skill = *project->skill();
    // At device level 5, items requiring 0 or 5 are offered and one requiring 10 is not.
    skill.setDeviceSkillLevel(5);
    EXPECT_TRUE(skill.isDeviceEnabled(0));
    EXPECT_TRUE(skill.isDeviceEnabled(5));
    EXPECT_FALSE(skill.isDeviceEnabled(10));
    // A negative level offers everything, even a requirement of 1000.
    skill.setDeviceSkillLevel(-1);
    for (int required : {-1, 0, 5, 10, 15, 1000})
        EXPECT_TRUE(skill.isDeviceEnabled(required)) << required;
    skill.setUnitSkillLevel(0);
    EXPECT_TRUE(skill.isUnitEnabled(0));
    EXPECT_FALSE(skill.isUnitEnabled(5));
    EXPECT_TRUE(skill.isTypeSystemFeatureEnabled(0));
    EXPECT_FALSE(skill.isTypeSystemFeatureEnabled(10));
    skill.setTypeSystemFeatureSkillLevel(-7);
    EXPECT_TRUE(skill.isTypeSystemFeatureEnabled(15));
}

TEST_F(SkillTest, ALevelIsWrittenIntoTheSettingsThatTheProjectHasAfterUndoingAppliedSettings) {
    // Undoing applied settings puts a copy of the whole tree back; the levels go into that copy.
    util::KeyValue changes;
    changes.getChildren("codegen").setValue("platform", "host");
    stack().push(new wirebench::project::actions::ApplyProjectSettings(changes, *project->lumgenProject()->settings()));
    stack().undo();
    // If the skill kept writing into the tree it held before the undo, the value read back through
    // the project would still be the old one.
    project->skill()->setDeviceSkillLevel(10);
    EXPECT_EQ(skillSettings().getValue("deviceSkillLevel"), "10");
}

TEST_F(SkillTest, TheSliderNamesEachPositionAndStandsForNoRestrictionAtItsRightEnd) {
    // Built with 15 and 5, the slider runs from 0 to 20 in steps of 5, and the extra step past 15
    // is the no-restriction position.
    SkillSlider slider(15, 5, nullptr);
    EXPECT_EQ(slider.minimum(), 0);
    EXPECT_EQ(slider.maximum(), 20);
    EXPECT_EQ(slider.singleStep(), 5);
    // Without labels every position reads n/a, and the label is kept wide enough for the longer
    // names.
    EXPECT_EQ(slider.valueLabel()->text(), QStringLiteral("n/a"));
    EXPECT_GE(slider.valueLabel()->minimumWidth(), 80);
    slider.setLabels(dialogLabels());
    // A position between two keys takes the name of the key at or below it, so 4 is still easy and
    // 19 still expert; only 20 takes the name of -1.
    const std::pair<int, const char*> names[] = {{0, "easy"},      {4, "easy"},      {5, "medium"},
                                                 {9, "medium"},    {10, "advanced"}, {14, "advanced"},
                                                 {15, "expert"},   {19, "expert"},   {20, "no restriction"}};
    for (const auto& [position, name] : names) {
        slider.setValue(position);
        EXPECT_EQ(slider.valueLabel()->text(), QString(name)) << position;
    }
    EXPECT_EQ(slider.level(), -1);
    slider.setValue(15);
    EXPECT_EQ(slider.level(), 15);

    // setLevel reports the position also when it stays; a negative level, and one beyond the right
    // end (a project file may carry it), is the right end.
    QSignalSpy values(&slider, &QSlider::valueChanged);
    // All three calls signal: 15 keeps the current position, -1 moves to 20, and 30 goes to 20
    // where the slider already is.
    slider.setLevel(15);
    slider.setLevel(-1);
    slider.setLevel(30);
    ASSERT_EQ(values.count(), 3);
    EXPECT_EQ(values.at(1).at(0).toInt(), 20);
    EXPECT_EQ(values.at(2).at(0).toInt(), 20);

    // Without a name for -1 the right end is named by the highest level below it.
    slider.setLabels({{0, "low"}, {10, "high"}});
    // The slider is still at 20 from the last setLevel; with no label for -1 it takes high, the
    // name of 10.
    EXPECT_EQ(slider.valueLabel()->text(), QStringLiteral("high"));
}

TEST_F(SkillTest, TheDialogStartsUnmodifiedAndOkStoresTheLevelsAndMarksTheProjectModified) {
    // Unit level 5 shows as medium, device stays at -1 (position 20) and type-system at 0, easy.
    project->skill()->setUnitSkillLevel(5);
    SettingsDialog dialog(project.get(), nullptr);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Project Settings"));
    EXPECT_FALSE(dialog.isModified());
    QPushButton* apply = dialog.buttonBox()->button(QDialogButtonBox::Apply);
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_EQ(dialog.deviceSlider()->value(), 20);
    EXPECT_EQ(dialog.deviceSlider()->valueLabel()->text(), QStringLiteral("no restriction"));
    EXPECT_EQ(dialog.unitSlider()->valueLabel()->text(), QStringLiteral("medium"));
    EXPECT_EQ(dialog.typeSystemSlider()->valueLabel()->text(), QStringLiteral("easy"));
    screenshot(dialog, "project_settings_dialog");

    // One step to the left of "no restriction" is "expert".
    dialog.deviceSlider()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    // One single step down from position 20 lands on 15.
    EXPECT_EQ(dialog.deviceSlider()->level(), 15);
    EXPECT_EQ(dialog.deviceSlider()->valueLabel()->text(), QStringLiteral("expert"));
    // The change so far lives in the dialog only: the dialog and its Apply button show it, while
    // the project is untouched.
    EXPECT_TRUE(dialog.isModified());
    EXPECT_TRUE(apply->isEnabled());
    EXPECT_FALSE(project->isModified());

    QSignalSpy devices(project->skill(), &Skill::deviceSkillLevelChanged);
    QSignalSpy accepted(&dialog, &QDialog::accepted);
    dialog.buttonBox()->button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(accepted.count(), 1);
    // OK signals the device change once, with 15, and leaves the unit level at 5.
    ASSERT_EQ(devices.count(), 1);
    EXPECT_EQ(devices.at(0).at(0).toInt(), 15);
    EXPECT_EQ(project->skill()->deviceSkillLevel(), 15);
    EXPECT_EQ(project->skill()->unitSkillLevel(), 5);
    EXPECT_EQ(skillSettings().getValue("deviceSkillLevel"), "15");
    // The levels count as a layout change of the project and are stored without an undo command.
    EXPECT_TRUE(project->isLayoutModified());
    EXPECT_TRUE(project->isModified());
    EXPECT_EQ(stack().count(), 0);
}

TEST_F(SkillTest, ApplyStoresAndStaysOpenWhileCancelStoresNothing) {
    {
        SettingsDialog dialog(project.get(), nullptr);
        // Set on the slider only; Cancel drops it, so the project keeps -1 and stays unmodified.
        dialog.unitSlider()->setLevel(10);
        QSignalSpy rejected(&dialog, &QDialog::rejected);
        dialog.buttonBox()->button(QDialogButtonBox::Cancel)->click();
        EXPECT_EQ(rejected.count(), 1);
        EXPECT_EQ(project->skill()->unitSkillLevel(), -1);
        EXPECT_FALSE(project->isModified());
    }
    SettingsDialog dialog(project.get(), nullptr);
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.typeSystemSlider()->setLevel(10);
    QPushButton* apply = dialog.buttonBox()->button(QDialogButtonBox::Apply);
    apply->click();
    // Apply stores the level without closing the dialog and disables itself until the next change.
    EXPECT_EQ(finished.count(), 0);
    EXPECT_EQ(project->skill()->typeSystemFeatureSkillLevel(), 10);
    EXPECT_FALSE(apply->isEnabled());
    EXPECT_FALSE(dialog.isModified());
    EXPECT_TRUE(project->isLayoutModified());

    // Applying without a change writes the same levels again and leaves the project's state alone.
    project->setLayoutModified(false);
    QSignalSpy units(project->skill(), &Skill::unitSkillLevelChanged);
    // Emitting clicked directly reaches the dialog although the button is disabled. Every level is
    // written again, so unitSkillLevelChanged fires once though nothing changed.
    emit apply->clicked();
    EXPECT_EQ(units.count(), 1);
    // An Apply with no change does not mark the layout modified.
    EXPECT_FALSE(project->isLayoutModified());
}

TEST_F(SkillTest, AChangeOfLanguageNamesThePositionsAnewAndMarksTheDialogModified) {
    SettingsDialog dialog(project.get(), nullptr);
    ASSERT_TRUE(editor_test::speakGerman());
    // Switching to German renames the open dialog's positions at once, and the dialog then counts
    // as modified with Apply enabled.
    EXPECT_EQ(dialog.deviceSlider()->valueLabel()->text(), QStringLiteral("keine Einschränkung"));
    EXPECT_EQ(dialog.typeSystemSlider()->valueLabel()->text(), QStringLiteral("einfach"));
    EXPECT_TRUE(dialog.isModified());
    EXPECT_TRUE(dialog.buttonBox()->button(QDialogButtonBox::Apply)->isEnabled());
    SettingsDialog german(project.get(), nullptr);
    EXPECT_EQ(german.windowTitle(), QStringLiteral("Projekteinstellungen"));
    screenshot(german, "project_settings_dialog_de");
}
