/*
 * Holds the three skill levels of a project in members and mirrors each one as decimal text into
 * the "skill" subtree of the engine project's settings. The constructor resolves each level once,
 * the setters write through and signal, and the enabled checks read only the members.
 */
#include <editor/project/settings/Skill.h>

#include <engine/model/ProjectSettings.h>

#include <lumutil/KeyValue.h>

#include <QSettings>

namespace wirebench {
namespace project {
namespace settings {

const std::string Skill::DEVICE_SKILL_LEVEL = "deviceSkillLevel";
const std::string Skill::UNIT_SKILL_LEVEL = "unitSkillLevel";
const std::string Skill::TYPE_SYSTEM_FEATURE_SKILL_LEVEL = "typeSystemFeatureSkillLevel";

namespace {

// A negative level lifts every restriction. For example, level 5 enables required levels 0 and 5
// but not 10, and level -1 enables 10.
bool enabled(int level, int required) { return level < 0 || level >= required; }

} // namespace

Skill::Skill(QObject* parent, util::KeyValue& settings) : QObject(parent), settings_(settings) {
    // The default-constructed QSettings uses the application's organization and name.
    QSettings defaults;
    defaults.beginGroup(QStringLiteral("Skill"));
    // The project's own level, else the application's default, which the project then carries.
    const auto resolve = [this, &defaults](const std::string& key, int fallback, int& level, void (Skill::*signal)(int)) {
        // A level the project already carries is taken silently; only a level filled in from the
        // defaults is written back and announced.
        if (subtree().hasValue(key)) {
            level = subtree().getIntegerValue(key, 0);
            return;
        }
        level = defaults.value(QString::fromStdString(key), fallback).toInt();
        // Writing the level into the project means it is saved with the project, so later changes
        // to the application defaults no longer affect that project.
        store(key, level);
        emit(this->*signal)(level);
    };
    resolve(DEVICE_SKILL_LEVEL, SKILL_ANY, deviceLevel_, &Skill::deviceSkillLevelChanged);
    resolve(UNIT_SKILL_LEVEL, SKILL_ANY, unitLevel_, &Skill::unitSkillLevelChanged);
    resolve(TYPE_SYSTEM_FEATURE_SKILL_LEVEL, SKILL_EASY, typeSystemLevel_, &Skill::typeSystemFeatureSkillLevelChanged);
    defaults.endGroup();
}

Skill::~Skill() = default;

util::KeyValue& Skill::subtree() const { return settings_.getChildren(lumgen::model::ProjectSettings::SKILL); }

// Levels are kept as decimal text; -1 is stored as "-1".
void Skill::store(const std::string& key, int level) { subtree().setValue(key, std::to_string(level)); }

void Skill::setDeviceSkillLevel(int level) {
    deviceLevel_ = level;
    store(DEVICE_SKILL_LEVEL, level);
    emit deviceSkillLevelChanged(level);
}

void Skill::setUnitSkillLevel(int level) {
    unitLevel_ = level;
    store(UNIT_SKILL_LEVEL, level);
    emit unitSkillLevelChanged(level);
}

void Skill::setTypeSystemFeatureSkillLevel(int level) {
    typeSystemLevel_ = level;
    store(TYPE_SYSTEM_FEATURE_SKILL_LEVEL, level);
    emit typeSystemFeatureSkillLevelChanged(level);
}

// All three checks use the cached members, not the settings tree, so a value written into the tree
// by other code does not reach them until a setter runs.
bool Skill::isDeviceEnabled(int required) const { return enabled(deviceLevel_, required); }

bool Skill::isUnitEnabled(int required) const { return enabled(unitLevel_, required); }

bool Skill::isTypeSystemFeatureEnabled(int required) const { return enabled(typeSystemLevel_, required); }

} // namespace settings
} // namespace project
} // namespace wirebench
