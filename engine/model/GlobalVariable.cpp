#include <engine/model/GlobalVariable.h>

#include <engine/model/Exceptions.h>
#include <engine/model/Project.h>
#include <engine/model/TypeRegistry.h>

namespace lumgen {
namespace model {

using orvek::core::variant::Variant;

std::shared_ptr<VariableType> GlobalVariableTypeHelper::latestVariableType_;

GlobalVariableTypeHelper::GlobalVariableTypeHelper() {
    const TypePtr typeTemplate = TypeTemplate::create(util::XmlString());
    auto& selectable = static_cast<TypeTemplate&>(*typeTemplate);
    auto variableType = VariableType::create(typeTemplate, std::string());
    const TypeRegistry& types = TypeRegistry::singleton();
    for (auto it = types.getByIdBegin(); it != types.getByIdEnd(); ++it) {
        const TypeId& id = TypeRegistry::idFromIterator(it);
        const TypePtr& type = TypeRegistry::valueFromIterator(it);
        selectable.addSpecialization(id);
        if (type->getXmlId(false) == util::XmlString("int16")) {
            selectable.setDefaultSpecializationId(id);
            selectable.setCurrentSpecializationId(id);
        }
        variableType->setInitialValue(type, type->defaultValue());
    }
    latestVariableType_ = variableType;
}

GlobalVariableTypeHelper::~GlobalVariableTypeHelper() = default;

void GlobalVariableTypeHelper::reset() { latestVariableType_.reset(); }

const std::string GlobalVariable::nameValidatorExpression = "([a-z]|[A-Z]|_)+([a-z]|[A-Z]|[0-9]|_)*";

GlobalVariable::GlobalVariable(const TypePtr& type, VariableType::AccessMode accessMode, const std::string& name,
                               Project* project)
    : GlobalVariableTypeHelper(), Variable(latestVariableType_, latestVariableType_->getType(), accessMode),
      name_(name), project_(project) {
    auto& selectable = static_cast<TypeTemplate&>(*getType());
    const TypeId id = type ? type->getId(false) : TypeId::null();
    if (!selectable.hasSpecialization(id))
        throw InvalidTypeSpecializationException(selectable, id);
    selectable.setDefaultSpecializationId(id);
    // The variable converts its "int16" value to the new type on this notification.
    selectable.setCurrentSpecializationId(id);
    write(getVarType()->initialValue());
}

std::shared_ptr<GlobalVariable> GlobalVariable::create(const TypePtr& type, VariableType::AccessMode accessMode,
                                                       const std::string& name, Project* project) {
    return std::shared_ptr<GlobalVariable>(new GlobalVariable(type, accessMode, name, project));
}

GlobalVariable::~GlobalVariable() = default;

void GlobalVariable::setVarName(const std::string& name) {
    if (name == name_)
        return;
    // Conditions of the project's sequence charts name global variables: no chart may run a step
    // while the name changes.
    Program::ScopedLock lock;
    if (project_)
        for (auto it = project_->getSFCModelsBegin(); it != project_->getSFCModelsEnd(); ++it)
            Project::sfcModelFromIterator(it)->getExclusiveLock(lock);
    name_ = name;
    notify(lumgen::observer::VariableRenamed, this, Variant(name_));
}

bool GlobalVariable::canSelectType() const {
    // The search of the project's data-flow programs for connected reader and writer units belongs
    // to the project and data-flow models.
    return Variable::canSelectType();
}

} // namespace model
} // namespace lumgen
