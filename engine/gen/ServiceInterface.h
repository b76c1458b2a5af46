#pragma once

// The service interface of a generated program: the variables it exposes to a remote peer, the
// object identifiers that address them, and the tables and functions through which the runtime
// reads and writes them. Written into the configuration source at a service level.

#include <cstdint>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace lumutil {
namespace gen {
namespace c {
class CIncludeCollector;
} // namespace c
} // namespace gen
} // namespace lumutil

namespace lumgen {
namespace model {
class Variable;
} // namespace model
namespace sdf {
class Model;
} // namespace sdf

namespace gen {
namespace session {
class CodegenSession;
} // namespace session

/// The variables that the run's service level exposes, in rows: one row per C type and access flags
/// (so every variable is reached with its own flags), rows ordered by type name and flags, each
/// row's variables in the order of their first addition; a variable added again keeps its place and
/// takes the later program and instance.
///
/// Level 1 exposes the variable of every "Zelt Service Interface" unit of the run's data-flow
/// programs: its input "value" when an edge feeds it (a warning is logged when "default_value" is
/// fed as well: "Service interface currently does not support both reading and writing a service
/// variable!"), else its input "default_value" when fed, else nothing (a note: "Ignoring
/// unconnected service variable!"). Level 2 exposes every configuration variable of the programs,
/// then every state variable and connector that has a port of its own. A variable is readable
/// unless its access mode is 0 and writable when its access mode is 2, except the variables of a
/// service-interface unit whose input "read_only" is true, which are read-only.
///
/// Each C file that the tables name (the program's "sdf.h" for ports, its instance headers for
/// state records) is added to the file's includes while the variables are collected.
class ServiceTable {
public:
    /// The access flags of a row: MODE_READ 1, MODE_WRITE 2.
    enum Flags { None = 0, Read = 1, Write = 2 };

    /// Collects the variables. Throws util::Exception for a variable whose type is not primitive
    /// ("Only primive data types are currently supported in code generation, but type "<id>" is not
    /// primitive!").
    ServiceTable(session::CodegenSession& session, lumutil::gen::c::CIncludeCollector& file);
    ~ServiceTable();

    bool empty() const { return rows_.empty(); }

    /// Writes the row type P "object_id_table_t", one mapping table per row (P
    /// "object_id_to_address_" type and flags "_table") and the table of rows P "object_id_tables",
    /// allocating the identifiers in the run's remote session row after row, variable after
    /// variable; nothing when there are no rows. Throws util::Exception when the identifiers run out
    /// or the rows exceed 255.
    void writeTables(std::ostream& out);
    /// Writes lm_localService_getFlags, lm_localService_read and lm_localService_write, which find
    /// an identifier's row and read the row's flags, read the value (when readable) or write it
    /// (when writable); an identifier of no row, and any identifier when there are no rows, gives
    /// LM_SERVICE_STATUS_INVALID_OBJECT_ID.
    void writeFunctions(std::ostream& out) const;

private:
    struct Member {
        std::shared_ptr<model::Variable> variable;
        std::shared_ptr<sdf::Model> program;
        /// The instance index in the program's state array; throughPort for a variable reached
        /// through its port.
        unsigned index;
    };
    struct Row {
        std::string cType;
        unsigned flags = 0;
        std::uint32_t bytes = 0;
        std::vector<Member> members;
        std::uint16_t base = 0;
    };
    using Key = std::pair<std::string, unsigned>;
    static constexpr unsigned throughPort = ~0u;

    void add(const std::shared_ptr<model::Variable>& variable, const std::shared_ptr<sdf::Model>& program,
             unsigned index);
    /// The C text of the variable's address.
    std::string addressOf(const Member& member) const;
    /// The row's name part: the type as a C identifier and the flags.
    static std::string rowName(const Row& row);

    session::CodegenSession& session_;
    std::map<Key, Row> rows_;
    std::map<const model::Variable*, Key> rowOf_;
};

} // namespace gen
} // namespace lumgen
