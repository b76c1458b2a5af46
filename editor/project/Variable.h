#pragma once

#include <engine/model/Observer.h>

#include <orvek/core/variant/Variant.h>

#include <QString>

#include <memory>
#include <mutex>
#include <string>

namespace lumgen {
namespace model {
class Type;
class Variable;
} // namespace model
} // namespace lumgen

namespace wirebench {
namespace project {

class Owner;

/// The editor's base of everything that shows and edits one engine variable (global variables, the
/// variables of a diagram). It observes the variable (ValueChanged 30, PropertyChanged 32,
/// VariableHistory 51) and the variable's type (TypeChanged 33), reads the current value from the
/// engine or, during a run, from the run, shows it as text and changes the variable's type by name. It keeps
/// the last value each run delivered, which the views show after the run until the project is edited.
///
/// The engine variable is not owned and must outlive this object.
///
/// Threads: notifications arrive on the thread that changes the variable (the GUI thread for edits,
/// the thread that polls a run for 51). value holds the project's execution mutex, which the polling
/// of a run holds as well; everything else runs on the GUI thread.
class Variable : public lumgen::observer::Observer {
public:
    explicit Variable(lumgen::model::Variable* engineVariable);
    ~Variable() override;
    Variable(const Variable&) = delete;
    Variable& operator=(const Variable&) = delete;

    void on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable* source,
                   const orvek::core::variant::Variant& payload) override = 0;
    /// Whether the user may change the value now.
    virtual bool isEditable() const = 0;
    /// Whether the property name is the engine's debug property ("debug").
    virtual bool isDebugProperty(const std::string& name) const;
    /// Changes the value as the user asked.
    virtual void setValue(const orvek::core::variant::Variant& value) = 0;
    /// The project the variable belongs to.
    virtual Owner* project() const = 0;

    lumgen::model::Variable* engineVariable() const { return engineVariable_; }
    /// The current value: in mode 1 the engine variable's, during a run the run's (empty without an
    /// execution), in any other mode an empty value. Holds the project's execution mutex.
    orvek::core::variant::Variant value() const;
    /// The name of the variable's current type (for a global variable the type it stands for now).
    QString typeName() const;
    /// The variable's name (a global variable's own name).
    QString name() const;
    /// The current value as display text (ValueText.h: valueText); the null text for a value that
    /// cannot be shown as the type.
    QString valueText() const;
    /// The value the views show: while the project shows its last run's values (Owner::showsLastRunValues),
    /// the last value that run delivered for the variable or that value() read of it, when there is one;
    /// otherwise value().
    orvek::core::variant::Variant shownValue() const;
    /// shownValue as display text, as valueText.
    QString shownValueText() const;
    /// Whether shownValue is a value of the project's last run (the views grey it).
    bool showsLastRunValue() const;
    /// Makes the named type the one the variable's type template stands for. A variable whose type is
    /// no template is left alone; a type that the variable's connections cannot take leaves the
    /// previous one in place (nothing is thrown).
    void setType(const QString& name);

protected:
    /// Makes the type the one the variable's type template stands for; nothing for a variable whose type
    /// is no template or for no type. A type the variable's connections cannot take leaves the previous
    /// one (nothing is thrown).
    void chooseType(const std::shared_ptr<lumgen::model::Type>& type);
    /// Keeps the last value of a run's history (VariableHistory 51; other roles are ignored) for
    /// shownValue; whether a value was kept. The subclasses call it from on_notify, on the thread that
    /// delivers the history, for every history a poll delivers: the last poll of a run comes after
    /// the project has left its run mode.
    bool keepRunValue(const lumgen::observer::DataRole& role, const orvek::core::variant::Variant& payload);

private:
    lumgen::model::Variable* engineVariable_;
    mutable std::mutex runValueMutex_;
    /// The last value a run delivered or a view read of it; kept for shownValue.
    mutable orvek::core::variant::Variant lastRunValue_;
};

} // namespace project
} // namespace wirebench
