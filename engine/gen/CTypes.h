#pragma once

#include <string>

namespace lumutil {
namespace gen {
namespace c {
class CIncludeCollector;
} // namespace c
} // namespace gen
} // namespace lumutil

#include <memory>

namespace orvek {
namespace core {
namespace variant {
class Variant;
} // namespace variant
} // namespace core
} // namespace orvek

namespace lumgen {
namespace model {
class Type;
} // namespace model
namespace sdf {
class ActorTypeSpecialization;
} // namespace sdf

namespace gen {
namespace session {
class CodegenSession;
} // namespace session

/// The C type name that generated code writes for the type: the name that the run's tool chain
/// maps to the type's effective id (for a type template, the type it currently stands for).
/// Throws UnmappedTypeException, naming the type and the tool chain, when the tool chain maps none,
/// and util::Exception when the run has no tool chain.
std::string cTypeName(const session::CodegenSession& session, const model::Type& type);
/// The same, and the includes that the tool chain gives for the type are added to the file.
std::string cTypeName(const session::CodegenSession& session, const model::Type& type,
                      lumutil::gen::c::CIncludeCollector& file);

/// The type that a type declared by a unit type (a connector's, a state variable's) stands for in
/// the specialisation: the specialisation's type of the declared type's own name (for a type
/// template the unit's copy with its current choice); the declared type when the specialisation
/// knows no such name or is null.
std::shared_ptr<model::Type> specializedType(const sdf::ActorTypeSpecialization* specialization,
                                             const std::shared_ptr<model::Type>& declared);

/// The C text of a value that generated code initialises or compares with: a truth value as 1 or
/// 0, a 2-D vector or point as the initialiser "{x, y}", a float vector as "{n, {v1, v2, ...}}", a
/// list of points as "{n, (const float[]){x1, y1, x2, y2, ...}}" ("{0, 0}" when empty), every other
/// value in its type's text form. The structures are laid out as the runtime's lm/stdtypes.h
/// declares lm_vector2f_t, lm_pointf_t, lm_floatvector_t and lm_pointfvector_t.
std::string cValueText(const orvek::core::variant::Variant& value);
/// The value as a C expression of the type: the initialiser of a structure as the compound literal
/// "((C type){...})", every other value as cValueText gives it. Throws as cTypeName for a structure
/// whose type the tool chain does not map.
std::string cValueExpression(const session::CodegenSession& session, const model::Type& type,
                             const orvek::core::variant::Variant& value);

} // namespace gen
} // namespace lumgen
