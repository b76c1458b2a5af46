/*
 * Implements the shared part of the editor's variable wrappers: observer registration, reading the
 * value from the engine or from a run under the execution mutex, a last run value guarded by its
 * own mutex, and switching a type template's specialization. value, keepRunValue and shownValue
 * share that stored value; the display texts go through ValueText.
 */
#include <editor/project/Variable.h>

#include <editor/project/Owner.h>
#include <editor/project/Texts.h>
#include <editor/project/ValueText.h>

#include <engine/model/Exceptions.h>
#include <engine/model/GlobalVariable.h>
#include <engine/model/Type.h>
#include <engine/model/TypeRegistry.h>
#include <engine/model/Variable.h>
#include <engine/sim/session/VariableSession.h>

#include <plugin/gui/VariableHistoryBuffer.h>

#include <mutex>

namespace wirebench {
namespace project {

using orvek::core::variant::Variant;
namespace roles = lumgen::observer;

Variable::Variable(lumgen::model::Variable* engineVariable) : engineVariable_(engineVariable) {
    // A variable without a type registers for no TypeChanged.
    if (const auto& type = engineVariable_->getType())
        type->registerObserver(roles::TypeChanged, this);
    engineVariable_->registerObserver({roles::ValueChanged, roles::VariableHistory, roles::PropertyChanged}, this);
}

// The observer base ends the registrations.
Variable::~Variable() = default;

bool Variable::isDebugProperty(const std::string& name) const { return name == lumgen::model::Variable::debugProperty; }

Variant Variable::value() const {
    Owner* owner = project();
    // The mode and the execution are read under the same lock the run's polling holds.
    std::lock_guard<std::recursive_mutex> lock(owner->getExecutionMutex());
    switch (owner->getMode()) {
    case Owner::Mode_Edit:
        return engineVariable_->read();
    case Owner::Mode_Debug:
    case Owner::Mode_Run:
        if (ExecutionAccess* execution = owner->getExecution()) {
            const Variant read = execution->read(engineVariable_, nullptr);
            // What a view read of the run stays in sight after it, as the run's polled values do.
            if (!read.isEmpty()) {
                // Taken inside the execution mutex, the lock order this class keeps.
                std::lock_guard<std::mutex> keep(runValueMutex_);
                lastRunValue_ = read;
            }
            return read;
        }
        // Debug or run mode without an execution gives an empty value.
        return Variant();
    }
    return Variant();
}

Variant Variable::shownValue() const {
    if (project()->showsLastRunValues()) {
        std::lock_guard<std::mutex> lock(runValueMutex_);
        // The run value mutex is released before value() below, which takes the execution mutex
        // first; holding both here would reverse that order.
        if (!lastRunValue_.isEmpty())
            return lastRunValue_;
    }
    return value();
}

QString Variable::shownValueText() const { return project::valueText(shownValue(), typeName().toStdString()); }

bool Variable::showsLastRunValue() const {
    if (!project()->showsLastRunValues())
        return false;
    std::lock_guard<std::mutex> lock(runValueMutex_);
    return !lastRunValue_.isEmpty();
}

bool Variable::keepRunValue(const lumgen::observer::DataRole& role, const Variant& payload) {
    if (role != roles::VariableHistory)
        return false;
    const auto* history = payload.get<lumgen::sim::session::HistoryPayload>();
    // A missing or empty history keeps the previous value and reports false.
    if (!history || !history->first || history->first->empty())
        return false;
    std::lock_guard<std::mutex> lock(runValueMutex_);
    // The buffer's last entry is kept as the run's latest value.
    lastRunValue_ = history->first->last();
    return true;
}

QString Variable::typeName() const {
    const auto& type = engineVariable_->getType();
    // A variable without a type has the null name.
    return type ? toQString(type->getXmlId(false)) : QString();
}

QString Variable::name() const {
    // A global variable's name is its own; the base class knows the name of its variable type.
    if (const auto* global = dynamic_cast<const lumgen::model::GlobalVariable*>(engineVariable_))
        return QString::fromStdString(global->getVarName());
    return QString::fromStdString(engineVariable_->getVarName());
}

QString Variable::valueText() const { return project::valueText(value(), typeName().toStdString()); }

void Variable::setType(const QString& name) {
    // The registry's lookup goes through chooseType, so a null type changes nothing.
    chooseType(lumgen::model::TypeRegistry::singleton().getType(toXmlString(name)));
}

void Variable::chooseType(const std::shared_ptr<lumgen::model::Type>& type) {
    auto typeTemplate = std::dynamic_pointer_cast<lumgen::model::TypeTemplate>(engineVariable_->getType());
    if (!typeTemplate || !type)
        return;
    // The previous specialization is restored when the connections reject the new one; other
    // exceptions pass through.
    const auto previous = typeTemplate->getCurrentSpecializationId();
    try {
        typeTemplate->setCurrentSpecializationId(type->getId(false));
    } catch (const lumgen::InterfaceTypeMismatchException&) {
        typeTemplate->setCurrentSpecializationId(previous);
    }
}

} // namespace project
} // namespace wirebench
