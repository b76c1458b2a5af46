/*
 * Turns model types and values into C text for generated code. C type names and their includes
 * come from the session's tool chain. A unit's specialisation may replace a declared type by name.
 * Values become C literals, structure initialisers or compound literals. The two value functions
 * share one recogniser for the four structure kinds, and only cValueExpression needs the tool
 * chain, for a structure's cast.
 */
#include <engine/gen/CTypes.h>
#include <engine/gen/Exceptions.h>
#include <engine/gen/build/ToolChain.h>
#include <engine/gen/session/CodegenSession.h>
#include <engine/model/Type.h>
#include <engine/sdf/ActorTypeSpecialization.h>

#include <lumutil/gen/c/CInclude.h>
#include <orvek/core/Geometry.h>
#include <orvek/core/Vector.h>
#include <orvek/core/TextForm.h>
#include <orvek/core/variant/Variant.h>
#include <orvek/math/Vector.h>

#include <vector>

namespace lumgen {
namespace gen {

namespace {

// Every tool-chain lookup goes through here, so a missing tool chain fails with one message
// instead of a null dereference.
const build::ToolChain& toolChainOf(const session::CodegenSession& session) {
    if (!session.toolChain())
        throw util::Exception("No tool chain has been chosen for the code generation!");
    return *session.toolChain();
}

} // namespace

std::string cTypeName(const session::CodegenSession& session, const model::Type& type) {
    const build::ToolChain& toolChain = toolChainOf(session);
    std::string name = toolChain.getCTypeName(type.getId(false));
    // An empty name means the tool chain maps no C type to the id. The error names both the type
    // and the tool chain by their XML ids.
    if (name.empty())
        throw UnmappedTypeException(type.getXmlId(false).toStdString(), toolChain.getXmlId().toStdString());
    return name;
}

std::string cTypeName(const session::CodegenSession& session, const model::Type& type,
                      lumutil::gen::c::CIncludeCollector& file) {
    std::string name = cTypeName(session, type);
    // The name is resolved first, so an unmapped type throws before any include is added. A null
    // include container adds nothing.
    if (const lumutil::gen::c::CIncludeContainer* includes = toolChainOf(session).getCIncludes(type.getId(false)))
        for (const auto& include : *includes)
            file.addInclude(include);
    return name;
}

std::shared_ptr<model::Type> specializedType(const sdf::ActorTypeSpecialization* specialization,
                                             const std::shared_ptr<model::Type>& declared) {
    if (!specialization || !declared)
        return declared;
    // The specialisation is asked by the declared type's XML id, with argument true. A null answer
    // keeps the declared type.
    std::shared_ptr<model::Type> type = specialization->getType(declared->getXmlId(true));
    return type ? type : declared;
}

namespace {

using orvek::core::text::format;

/// The text of the numbers, separated by ", ".
template <class Numbers>
std::string listText(const Numbers& numbers) {
    std::string text;
    // The numbers are joined as "a, b, c", each written by format. An empty list gives empty text.
    for (const auto number : numbers)
        text += (text.empty() ? "" : ", ") + format(number);
    return text;
}

/// The initialiser of a structure for the value; empty for a value that is none.
std::string structureText(const orvek::core::variant::Variant& value) {
    if (const auto* vector = value.get<orvek::math::Vector<float, 2>>())
        return "{" + format(vector->x()) + ", " + format(vector->y()) + "}";
    if (const auto* point = value.get<orvek::core::PointF>())
        return "{" + format(point->x) + ", " + format(point->y) + "}";
    if (const auto* numbers = value.get<orvek::core::Vector<float>>())
        return "{" + std::to_string(numbers->size()) + ", {" + (numbers->empty() ? "0" : listText(*numbers)) + "}}";
    if (const auto* points = value.get<orvek::core::Vector<orvek::core::PointF>>()) {
        if (points->empty())
            return "{0, 0}";
        // Points are flattened as doubles in x1, y1, x2, y2 order. For example, two points give
        // {2, (const float[]){x1, y1, x2, y2}}.
        std::vector<double> coordinates;
        for (const orvek::core::PointF& point : *points) {
            coordinates.push_back(point.x);
            coordinates.push_back(point.y);
        }
        return "{" + std::to_string(points->size()) + ", (const float[]){" + listText(coordinates) + "}}";
    }
    return std::string();
}

} // namespace

std::string cValueText(const orvek::core::variant::Variant& value) {
    // Truth values are checked first so they are written as 1 or 0 rather than in Variant's text
    // form.
    if (const bool* truth = value.get<bool>())
        return *truth ? "1" : "0";
    const std::string structure = structureText(value);
    return structure.empty() ? value.toString() : structure;
}

std::string cValueExpression(const session::CodegenSession& session, const model::Type& type,
                             const orvek::core::variant::Variant& value) {
    const std::string structure = structureText(value);
    // Example: a 2-D vector whose type maps to the C name T becomes ((T){x, y}). Non-structure
    // values never call cTypeName, so they need no tool chain.
    return structure.empty() ? cValueText(value) : "((" + cTypeName(session, type) + ")" + structure + ")";
}

} // namespace gen
} // namespace lumgen
