#pragma once

// The exceptions of the data-flow code generation that the engine's model does not know: one class
// per condition, each building its message in its constructor. A generation run ends with them.

#include <lumutil/Exception.h>

#include <string>

namespace lumgen {
namespace gen {

/// A data type that the run's tool chain names no C type for.
class UnmappedTypeException : public util::Exception {
public:
    /// "The tool chain "<toolChain>" has no C type for the data type "<type>"!"
    UnmappedTypeException(const std::string& type, const std::string& toolChain);
    UnmappedTypeException(const UnmappedTypeException&) = default;
    ~UnmappedTypeException() override;
};

/// A placeholder of a code template that names nothing the template may use there.
class CodeTemplateUnknownName : public util::Exception {
public:
    /// "Unknown name "<name>" in <owner> (<file>, line <line>)!", where the owner is, for example,
    /// the step code template of unit type "X".
    CodeTemplateUnknownName(const std::string& name, const std::string& owner, const std::string& file,
                            unsigned line);
    CodeTemplateUnknownName(const CodeTemplateUnknownName&) = default;
    ~CodeTemplateUnknownName() override;
};

/// A placeholder of a code template that is not closed.
class CodeTemplateUnclosedName : public util::Exception {
public:
    /// "Unclosed "${" in <owner> (<file>, line <line>)!"
    CodeTemplateUnclosedName(const std::string& owner, const std::string& file, unsigned line);
    CodeTemplateUnclosedName(const CodeTemplateUnclosedName&) = default;
    ~CodeTemplateUnclosedName() override;
};

/// A unit of a generated program whose type has no code for the run's tool chain: the generated
/// program could not do what the unit does.
class UnitWithoutCodeException : public util::Exception {
public:
    /// "The unit type "<type>" of the unit "<unit>" in the SDF model "<program>" has no code
    /// template for the tool chain "<toolChain>"!"
    UnitWithoutCodeException(const std::string& type, const std::string& unit, const std::string& program,
                             const std::string& toolChain);
    UnitWithoutCodeException(const UnitWithoutCodeException&) = default;
    ~UnitWithoutCodeException() override;
};

/// A generated data-flow program whose units the engine cannot schedule (rates without solution, a
/// cycle without enough delay, or a schedule that no longer fits the rates): its generated step
/// would do nothing, or read ports that hold no value yet.
class ProgramNotScheduledException : public util::Exception {
public:
    /// "The SDF model "<program>" cannot be scheduled: <reason>", the reason being the engine's
    /// message ("The graph is inconsistent.").
    ProgramNotScheduledException(const std::string& program, const std::string& reason);
    ProgramNotScheduledException(const ProgramNotScheduledException&) = default;
    ~ProgramNotScheduledException() override;
};

} // namespace gen
} // namespace lumgen
