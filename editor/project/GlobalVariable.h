#pragma once

#include <editor/project/Owner.h>
#include <editor/project/Variable.h>

#include <lumutil/SharedForThisEnabled.h>

#include <QMetaType>
#include <QString>

#include <memory>

namespace lumgen {
namespace model {
class GlobalVariable;
} // namespace model
} // namespace lumgen

namespace wirebench {
namespace project {

/// The editor's wrapper of one global variable of an open project. The project makes one per engine
/// global variable (create) and holds it as GlobalVariablePtr; the variable manager, the project's
/// global-variable actions and the undo commands change the variable through it.
///
/// Value changes are undoable commands while the project is edited and refused (silently) during a
/// run; a command applies its value with applyValue, which writes into the run while one goes on.
/// The project reports the variable's changes; a value of the run only once this wrapper has kept it.
///
/// Threads: GUI thread; applyValue and value hold the project's execution mutex.
class GlobalVariable : public Variable, public util::SharedForThisEnabled<GlobalVariable> {
public:
    /// The wrapper of the engine variable in the project.
    static GlobalVariablePtr create(Owner* project, lumgen::model::Variable* variable);
    ~GlobalVariable() override;

    /// Keeps the value a poll of the run delivered (VariableHistory 51) and has the project announce
    /// it (Owner::runValueKept); the project reports the variable's other changes.
    void on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable* source,
                   const orvek::core::variant::Variant& payload) override;
    /// True exactly while the project is edited (mode 1).
    bool isEditable() const override;
    /// While editable, pushes SetGlobalVariableValue on the project's undo stack; otherwise nothing.
    void setValue(const orvek::core::variant::Variant& value) override;
    Owner* project() const override { return project_; }

    /// The engine variable as a global variable; empty when it is none.
    std::shared_ptr<lumgen::model::GlobalVariable> lumgenVariable() const;
    /// Pushes RenameGlobalVariable; nothing when the engine variable is no global variable.
    void setName(const QString& name);
    /// Writes the value at once, without undo, under the project's execution mutex: into the engine
    /// variable while the project is edited (without bringing another program's tab to the front),
    /// into the run otherwise.
    void applyValue(const orvek::core::variant::Variant& value);
    /// Reads the text as a value of the variable's type (ValueText.h: valueFromText) and sets it with
    /// setValue. A text that is no such value changes nothing: the answer is false and `error` (when
    /// given) says why in the current language.
    bool setValueText(const QString& text, QString* error = nullptr);

private:
    GlobalVariable(Owner* project, lumgen::model::Variable* variable);

    Owner* project_;
};

} // namespace project
} // namespace wirebench

Q_DECLARE_METATYPE(wirebench::project::GlobalVariablePtr)
