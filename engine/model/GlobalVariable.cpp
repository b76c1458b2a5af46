#include <engine/model/GlobalVariable.h>

#include <engine/model/Exceptions.h>
#include <engine/model/Project.h>
#include <engine/model/TypeRegistry.h>
#include <engine/sdf/Actor.h>
#include <engine/sdf/ActorType.h>
#include <engine/sdf/ActorTypeRegistry.h>
#include <engine/sdf/Connector.h>
#include <engine/sdf/Model.h>
#include <engine/sdf/SDFGraph.h>
#include <engine/sdf/SpecialActorTypes.h>

#include <utility>
#include <vector>

namespace lumgen {
namespace model {

using orvek::core::variant::Variant;

std::shared_ptr<VariableType> GlobalVariableTypeHelper::latestVariableType_;

namespace {

/// What the variable types of all global variables hold alike while the type list stays as it is: the
/// specialisations of their templates, every type of the list, and their initial values, each type's
/// default value. Made with the first global variable and shared by the later ones (a project may have
/// thousands), until the type list changes.
struct SharedSelection {
    /// The type list it was made from, in ascending id order.
    std::vector<std::pair<TypeId, const Type*>> types;
    TypeId int16 = TypeId::null();
    std::shared_ptr<const Type::SpecializationSet> specializations;
    std::shared_ptr<const VariableType::InitialValues> initialValues;

    bool madeFrom(const TypeRegistry& registry) const {
        if (!specializations)
            return false;
        auto listed = types.begin();
        for (auto it = registry.getByIdBegin(); it != registry.getByIdEnd(); ++it, ++listed)
            if (listed == types.end() || listed->first != TypeRegistry::idFromIterator(it) ||
                listed->second != TypeRegistry::valueFromIterator(it).get())
                return false;
        return listed == types.end();
    }
};

SharedSelection& sharedSelection() {
    static SharedSelection selection;
    return selection;
}

} // namespace

GlobalVariableTypeHelper::GlobalVariableTypeHelper() {
    const TypePtr typeTemplate = TypeTemplate::create(util::XmlString());
    auto& selectable = static_cast<TypeTemplate&>(*typeTemplate);
    auto variableType = VariableType::create(typeTemplate, std::string());
    const TypeRegistry& types = TypeRegistry::singleton();
    SharedSelection& shared = sharedSelection();
    if (shared.madeFrom(types)) {
        selectable.shareSpecializationSet(shared.specializations);
        if (!shared.int16.isNull()) {
            selectable.setDefaultSpecializationId(shared.int16);
            selectable.setCurrentSpecializationId(shared.int16);
        }
        variableType->shareInitialValueSet(shared.initialValues);
        latestVariableType_ = variableType;
        return;
    }

    shared = SharedSelection();
    for (auto it = types.getByIdBegin(); it != types.getByIdEnd(); ++it) {
        const TypeId& id = TypeRegistry::idFromIterator(it);
        const TypePtr& type = TypeRegistry::valueFromIterator(it);
        selectable.addSpecialization(id);
        if (type->getXmlId(false) == util::XmlString("int16")) {
            selectable.setDefaultSpecializationId(id);
            selectable.setCurrentSpecializationId(id);
            shared.int16 = id;
        }
        variableType->setInitialValue(type, type->defaultValue());
        shared.types.emplace_back(id, type.get());
    }
    shared.specializations = selectable.specializationSet();
    shared.initialValues = variableType->initialValueSet();
    latestVariableType_ = variableType;
}

GlobalVariableTypeHelper::~GlobalVariableTypeHelper() = default;

void GlobalVariableTypeHelper::reset() {
    latestVariableType_.reset();
    sharedSelection() = SharedSelection();
}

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

namespace {

bool isConnected(const std::shared_ptr<sdf::Connector>& connector) {
    return connector && connector->getNumConnectedEdges() != 0;
}

} // namespace

bool GlobalVariable::canSelectType() const {
    if (project_) {
        const util::XmlString name(name_);
        for (auto it = project_->getSDFModelsBegin(); it != project_->getSDFModelsEnd(); ++it) {
            const auto* program = dynamic_cast<const sdf::Model*>(Project::sdfModelFromIterator(it).get());
            if (!program)
                continue;
            for (sdf::SDFGraph::Vertex vertex : program->getSDFGraph()->getGraph().vertices()) {
                const auto& actor = vertex->bundle.actor;
                if (actor->getName() != name)
                    continue;
                // A unit of a type the registry does not know is neither reader nor writer.
                const auto actorType = sdf::ActorTypeRegistry::singleton().getType(actor->getTypeId());
                if (!actorType)
                    continue;
                if (sdf::isGlobalVariableReaderType(*actorType) && isConnected(actor->getOutConnector("value")))
                    return false;
                if (sdf::isGlobalVariableWriterType(*actorType) && isConnected(actor->getInConnector("new_value")))
                    return false;
            }
        }
    }
    return Variable::canSelectType();
}

} // namespace model
} // namespace lumgen
