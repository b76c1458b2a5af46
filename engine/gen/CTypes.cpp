#include <engine/gen/CTypes.h>
#include <engine/gen/Exceptions.h>
#include <engine/gen/build/ToolChain.h>
#include <engine/gen/session/CodegenSession.h>
#include <engine/model/Type.h>
#include <engine/sdf/ActorTypeSpecialization.h>

#include <lumutil/gen/c/CInclude.h>
#include <orvek/core/variant/Variant.h>

namespace lumgen {
namespace gen {

namespace {

const build::ToolChain& toolChainOf(const session::CodegenSession& session) {
    if (!session.toolChain())
        throw util::Exception("No tool chain has been chosen for the code generation!");
    return *session.toolChain();
}

} // namespace

std::string cTypeName(const session::CodegenSession& session, const model::Type& type) {
    const build::ToolChain& toolChain = toolChainOf(session);
    std::string name = toolChain.getCTypeName(type.getId(false));
    if (name.empty())
        throw UnmappedTypeException(type.getXmlId(false).toStdString(), toolChain.getXmlId().toStdString());
    return name;
}

std::string cTypeName(const session::CodegenSession& session, const model::Type& type,
                      lumutil::gen::c::CIncludeCollector& file) {
    std::string name = cTypeName(session, type);
    if (const lumutil::gen::c::CIncludeContainer* includes = toolChainOf(session).getCIncludes(type.getId(false)))
        for (const auto& include : *includes)
            file.addInclude(include);
    return name;
}

std::shared_ptr<model::Type> specializedType(const sdf::ActorTypeSpecialization* specialization,
                                             const std::shared_ptr<model::Type>& declared) {
    if (!specialization || !declared)
        return declared;
    std::shared_ptr<model::Type> type = specialization->getType(declared->getXmlId(true));
    return type ? type : declared;
}

std::string cValueText(const orvek::core::variant::Variant& value) {
    if (const bool* truth = value.get<bool>())
        return *truth ? "1" : "0";
    return value.toString();
}

} // namespace gen
} // namespace lumgen
