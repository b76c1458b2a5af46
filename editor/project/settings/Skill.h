#pragma once

#include <QObject>

#include <string>

namespace util {
class KeyValue;
} // namespace util

namespace wirebench {
namespace project {
namespace settings {

/// The three skill levels of one editor project: how much of the system its user is offered, for
/// devices, for units and for features of the type system. A level is an integer; any negative level
/// means no restriction. An item that declares a level L is offered when the project's level of its
/// kind is negative or at least L (isDeviceEnabled, isUnitEnabled, isTypeSystemFeatureEnabled).
///
/// The levels live in the project's settings, in the subtree "skill" under "deviceSkillLevel",
/// "unitSkillLevel" and "typeSystemFeatureSkillLevel", and are saved with the project. A project that
/// does not carry a level yet takes it from the group "Skill" of the application settings (which this
/// class never writes), else -1 for devices and units and 0 for type-system features, and gains it in
/// its settings.
///
/// The settings tree is looked up anew on every write: it belongs to the engine project, whose settings
/// may be replaced as a whole (undo of applied project settings), so no reference into it is kept
/// beyond the call.
///
/// Threads: GUI thread only.
class Skill : public QObject {
    Q_OBJECT

public:
    static constexpr int SKILL_ANY = -1;
    static constexpr int SKILL_EASY = 0;
    static constexpr int SKILL_MEDIUM = 5;
    static constexpr int SKILL_ADVANCED = 10;
    static constexpr int SIMPLE_SKILL_EASY = 0;
    static constexpr int SIMPLE_SKILL_MEDIUM = 5;
    static constexpr int SIMPLE_SKILL_ADVANCED = 15;

    /// Resolves the three levels (announcing each that the project did not carry yet). `settings` is the
    /// engine project's settings tree, the parent of "skill"; it must outlive this object.
    Skill(QObject* parent, util::KeyValue& settings);
    ~Skill() override;

    int deviceSkillLevel() const { return deviceLevel_; }
    int unitSkillLevel() const { return unitLevel_; }
    int typeSystemFeatureSkillLevel() const { return typeSystemLevel_; }

    /// Each stores the level, writes it into the project's settings and emits its signal, also when the
    /// level stays the same.
    void setDeviceSkillLevel(int level);
    void setUnitSkillLevel(int level);
    void setTypeSystemFeatureSkillLevel(int level);

    /// Whether an item that requires the level is offered: the project's level of that kind is negative
    /// or not smaller than the required one.
    bool isDeviceEnabled(int required) const;
    bool isUnitEnabled(int required) const;
    bool isTypeSystemFeatureEnabled(int required) const;

signals:
    void deviceSkillLevelChanged(int level);
    void unitSkillLevelChanged(int level);
    void typeSystemFeatureSkillLevelChanged(int level);

private:
    static const std::string DEVICE_SKILL_LEVEL;
    static const std::string UNIT_SKILL_LEVEL;
    static const std::string TYPE_SYSTEM_FEATURE_SKILL_LEVEL;

    /// The subtree "skill" of the project's settings (made when missing).
    util::KeyValue& subtree() const;
    void store(const std::string& key, int level);

    util::KeyValue& settings_;
    int deviceLevel_ = SKILL_ANY;
    int unitLevel_ = SKILL_ANY;
    int typeSystemLevel_ = SKILL_EASY;
};

} // namespace settings
} // namespace project
} // namespace wirebench
