/*
 * Builds each generation exception's message once, in its constructor, by joining fixed text with
 * quoted arguments and passing the result to util::Exception; nothing else is stored. The two
 * code-template exceptions share place(), so their messages end with the template's file and line.
 * Destructors are defaulted out of line.
 */
#include <engine/gen/Exceptions.h>

#include <engine/model/Quoted.h>

namespace lumgen {
namespace gen {

namespace {

std::string place(const std::string& file, unsigned line) {
    return " (" + file + ", line " + std::to_string(line) + ")!";
}

} // namespace

UnmappedTypeException::UnmappedTypeException(const std::string& type, const std::string& toolChain)
    : util::Exception("The tool chain " + quoted(toolChain) + " has no C type for the data type " + quoted(type) +
                      "!") {}
UnmappedTypeException::~UnmappedTypeException() = default;

// The owner goes in unquoted because it is already a full phrase, as Placeholders::owner builds
// it.
CodeTemplateUnknownName::CodeTemplateUnknownName(const std::string& name, const std::string& owner,
                                                 const std::string& file, unsigned line)
    : util::Exception("Unknown name " + quoted(name) + " in " + owner + place(file, line)) {}
CodeTemplateUnknownName::~CodeTemplateUnknownName() = default;

CodeTemplateUnclosedName::CodeTemplateUnclosedName(const std::string& owner, const std::string& file, unsigned line)
    : util::Exception("Unclosed \"${\" in " + owner + place(file, line)) {}
CodeTemplateUnclosedName::~CodeTemplateUnclosedName() = default;

UnitWithoutCodeException::UnitWithoutCodeException(const std::string& type, const std::string& unit,
                                                   const std::string& program, const std::string& toolChain)
    : util::Exception("The unit type " + quoted(type) + " of the unit " + quoted(unit) + " in the SDF model " +
                      quoted(program) + " has no code template for the tool chain " + quoted(toolChain) + "!") {}
UnitWithoutCodeException::~UnitWithoutCodeException() = default;

// Unlike the other messages, no "!" is appended; the text ends with the reason exactly as given.
ProgramNotScheduledException::ProgramNotScheduledException(const std::string& program, const std::string& reason)
    : util::Exception("The SDF model " + quoted(program) + " cannot be scheduled: " + reason) {}
ProgramNotScheduledException::~ProgramNotScheduledException() = default;

} // namespace gen
} // namespace lumgen
