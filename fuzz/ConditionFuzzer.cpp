// Feeds bytes to the parser of transition conditions, the way a guard that a project file carries
// reaches it (the text of md:guard), and evaluates every condition that parses on the variables'
// stored values, as a run does when a transition is reached.
//
// The names in scope cover every type a condition may use and some it may not, with values at the
// edges of their types (zero divisors, the smallest integers, the largest unsigned ones), so that
// the arithmetic of the value library is reached with them. A failure of the arithmetic (an
// exception) is an expected answer; a crash or undefined behaviour is not.

#include "FuzzSupport.h"

#include <engine/expr/model/ExpressionParser.h>
#include <engine/expr/model/Scope.h>
#include <engine/expr/sim/Simulator.h>
#include <engine/model/Variable.h>
#include <engine/model/VariableType.h>

#include <orvek/core/variant/Serializer.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace {

using lumgen::expr::model::MapScope;

MapScope globalScope;
MapScope localScope;

/// A variable of the listed type holding the value read from its text.
void declare(MapScope& scope, const std::string& name, const char* typeName, const char* value) {
    const auto type = lumgen::model::TypeRegistry::singleton().getType(util::XmlString(typeName));
    if (!type)
        std::abort();
    auto variable = lumgen::model::Variable::create(lumgen::model::VariableType::create(type, name), type,
                                                    lumgen::model::VariableType::ReadWrite);
    bool ok = false;
    const auto stored = orvek::core::variant::Serializer::singleton().load(value, typeName, &ok);
    if (!ok)
        std::abort();
    variable->write(stored);
    scope.variables()[name] = variable;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::startEngine(false);
    declare(globalScope, "p", "bool", "true");
    declare(globalScope, "q", "bool", "false");
    declare(globalScope, "zero", "int32", "0");
    declare(globalScope, "minus", "int32", "-1");
    declare(globalScope, "min32", "int32", "-2147483648");
    declare(globalScope, "min64", "int64", "-9223372036854775808");
    declare(globalScope, "max64", "uint64", "18446744073709551615");
    declare(globalScope, "i8", "int8", "-128");
    declare(globalScope, "u8", "uint8", "255");
    declare(globalScope, "i16", "int16", "-32768");
    declare(globalScope, "u16", "uint16", "0");
    declare(globalScope, "u32", "uint32", "4294967295");
    declare(globalScope, "f", "float", "0");
    declare(globalScope, "d", "double", "1e308");
    declare(globalScope, "text", "string", "a text");
    declare(globalScope, "v", "floatvector", "(1 2)");
    declare(globalScope, "where", "pose", "1 2 0.5");
    declare(localScope, "l", "uint8", "0");
    declare(localScope, "p", "float", "0.5"); // a local name hides the global one
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto condition = lumgen::expr::model::ExpressionParser::singleton().parse(util::XmlString(text), globalScope,
                                                                                   localScope, true);
    if (!condition)
        return 0;
    try {
        lumgen::expr::sim::Simulator::evaluate(*condition, nullptr);
    } catch (const std::exception& error) {
        fuzz::report("not evaluated", error);
    }
    return 0;
}
