/*
 * Builds the service interface of a generated program, which is the set of variables a remote peer
 * may read or write, addressed by object identifiers. The ServiceTable constructor walks the run's
 * data-flow programs and adds each exposed variable to a row keyed by its C type name and access
 * flags, adding the headers the tables will name. writeTables must run before writeFunctions,
 * because it allocates the identifiers in the remote session and records each row's base, which
 * the generated search relies on. writeFunctions then emits C lookups that scan the rows by
 * identifier range.
 */
#include <engine/gen/CTypes.h>
#include <engine/gen/ServiceInterface.h>
#include <engine/gen/StandardGenerator.h>
#include <engine/gen/session/CodegenSession.h>
#include <engine/gen/session/ProgramSet.h>
#include <engine/gen/session/RemoteSession.h>
#include <engine/model/Type.h>
#include <engine/model/Variable.h>
#include <engine/sdf/Actor.h>
#include <engine/sdf/ActorType.h>
#include <engine/sdf/ActorTypeRegistry.h>
#include <engine/sdf/Connector.h>
#include <engine/sdf/Model.h>
#include <engine/sdf/Port.h>
#include <engine/sdf/SDFGraph.h>
#include <engine/sdf/gen/Expressions.h>
#include <engine/sdf/gen/session/ActorTypeSpecializationSession.h>
#include <engine/sdf/gen/session/ConfigurationSession.h>
#include <engine/sdf/gen/session/PortMappingSession.h>

#include <lumutil/Exception.h>
#include <lumutil/Log.h>
#include <lumutil/XmlString.h>
#include <lumutil/gen/TextStream.h>
#include <lumutil/gen/c/CInclude.h>

#include <sstream>

namespace lumgen {
namespace gen {

using lumutil::Log;
using lumutil::gen::c::CInclude;
using session::CodegenSession;

namespace {

// Compared against the unit type's XML id to recognise service-interface units at both service
// levels and in flagsOf.
const util::XmlString serviceInterfaceType("Zelt Service Interface");
// Emitted into each generated function body when no row exists, so the empty stub still explains
// itself.
const char* const noService = "/* The service interface for this model is empty */";

// Lower-case hex without a prefix; callers prepend "0x" themselves, e.g. 255 gives "ff".
std::string hex(std::uint32_t value) {
    std::ostringstream text;
    text << std::hex << value;
    return text.str();
}

/// The unit that owns the variable (a connector's or a state variable's); empty for others.
std::shared_ptr<sdf::Actor> unitOf(const model::Variable& variable) {
    // Connectors and state variables are the only variables with a unit; configuration variables
    // without one get index 0 in add and no specialisation in addressOf.
    if (const auto* connector = dynamic_cast<const sdf::Connector*>(&variable))
        return connector->getActor();
    if (const auto* state = dynamic_cast<const sdf::StateVariable*>(&variable))
        return state->getActor();
    // An empty result makes flagsOf skip the read-only override and the constructor skip the
    // instance-header include.
    return nullptr;
}

// A unit whose type id is not in the registry counts as no service interface rather than failing.
bool isServiceInterface(const sdf::Actor& unit) {
    const auto type = sdf::ActorTypeRegistry::singleton().getType(unit.getTypeId());
    return type && type->getXmlId() == serviceInterfaceType;
}

// A missing connector counts as unfed, so a unit lacking "value" or "default_value" falls through
// to the next case.
bool fed(const std::shared_ptr<sdf::Connector>& connector) {
    return connector && connector->getNumConnectedEdges() > 0;
}

// Starts from the variable's access mode: ReadOnly gives Read, ReadWrite gives Read|Write, and any
// other mode gives None.
unsigned flagsOf(const model::Variable& variable) {
    unsigned flags = ServiceTable::None;
    if (variable.accessMode() == model::VariableType::ReadOnly)
        flags = ServiceTable::Read;
    else if (variable.accessMode() == model::VariableType::ReadWrite)
        flags = ServiceTable::Read | ServiceTable::Write;
    // A service-interface unit offers its variable read-only when its "read_only" input says so.
    if (const auto unit = unitOf(variable))
        if (isServiceInterface(*unit))
            if (const auto readOnly = unit->getInConnector("read_only"))
                if (readOnly->read().toBool())
                    flags &= ~static_cast<unsigned>(ServiceTable::Write);
    // The result is both half of the row key and the index into rowName's flag names, so variables
    // with different flags never share a row.
    return flags;
}

// Any combination other than the three listed, including None, is written as MODE_NONE into the
// generated table.
const char* flagsText(unsigned flags) {
    switch (flags) {
    case ServiceTable::Read: return "MODE_READ";
    case ServiceTable::Write: return "MODE_WRITE";
    case ServiceTable::Read | ServiceTable::Write: return "MODE_READ | MODE_WRITE";
    default: return "MODE_NONE";
    }
}

// Yields the path sdf/<program id>/<prefix>sdf.h, which is the header that declares the program's
// port expressions used by addressOf.
std::string programHeader(CodegenSession& session, sdf::Model& program) {
    return (StandardGenerator::sdfCodeFolderName / sdf::gen::programIdentifier(session, program) /
            (session.prefix() + "sdf.h"))
        .generic_string();
}

} // namespace

// The service level decides what is collected: level 2 adds configuration variables first and then
// port-backed connectors, while level 1 adds only service-interface units. Any other level leaves
// the table empty.
ServiceTable::ServiceTable(CodegenSession& session, lumutil::gen::c::CIncludeCollector& file) : session_(session) {
    const int level = session.serviceLevel();
    for (const auto& member : session.programSet()) {
        // Members of the program set that are not data-flow models, such as sequence charts,
        // expose nothing here.
        const auto program = std::dynamic_pointer_cast<sdf::Model>(member);
        if (!program)
            continue;
        auto& specializations = *session.getSpecializationSession(program.get());

        if (level == 2)
            for (const auto& set : specializations.configuration().configurationSets())
                for (const auto& [index, variables] : set)
                    for (const auto& variable : variables) {
                        // Configuration variables of a unit are reached through the unit's
                        // instance record, so the instance header of its recorded specialisation
                        // must be included.
                        const auto unit = unitOf(*variable);
                        if (unit) {
                            const auto specialization = sdf::gen::recordedSpecialization(session, *unit);
                            file.addInclude(CInclude::create(
                                (StandardGenerator::sdfCodeFolderName /
                                 sdf::gen::programIdentifier(session, *program) /
                                 (session.prefix() +
                                  sdf::gen::instanceIdentifier(session, *specialization, *program) + "_instance.h"))
                                    .generic_string()));
                        }
                        // The index is the unit's position in the specialisation's instance array;
                        // addressOf later uses it as the subscript of the state array.
                        add(variable, program, unit ? specializations.getIndex(*unit) : 0);
                    }

        const auto& graph = program->getSDFGraph();
        // A program without a graph still keeps the configuration variables added above.
        if (!graph)
            continue;
        for (sdf::SDFGraph::Vertex vertex : graph->getGraph().vertices()) {
            const auto unit = graph->getActor(vertex);
            // A service-interface unit exposes exactly one connector: "value" takes precedence
            // over "default_value" when both are fed.
            if (level == 1 && isServiceInterface(*unit)) {
                const auto value = unit->getInConnector("value");
                const auto defaultValue = unit->getInConnector("default_value");
                if (fed(value)) {
                    add(value, program, throughPort);
                    if (fed(defaultValue))
                        Log::singleton() << Log::Warning
                                         << "Service interface currently does not support both reading and writing a "
                                            "service variable!"
                                         << '\n';
                } else if (fed(defaultValue)) {
                    add(defaultValue, program, throughPort);
                } else {
                    Log::singleton() << Log::Note << "Ignoring unconnected service variable!" << '\n';
                }
                // The program header is included even when the unit was ignored as unconnected.
                file.addInclude(CInclude::create(programHeader(session, *program)));
            }
            if (level == 2) {
                // Only connectors the port mapping knows are added. A connector added earlier as a
                // configuration variable is updated in place to throughPort, so it is reached
                // through its port.
                const auto addConnectors = [&](auto begin, auto end) {
                    for (auto it = begin; it != end; ++it)
                        if (session.portMapping().findPort(*it->second)) {
                            add(it->second, program, throughPort);
                            file.addInclude(CInclude::create(programHeader(session, *program)));
                        }
                };
                addConnectors(unit->getInConnectorsBegin(), unit->getInConnectorsEnd());
                addConnectors(unit->getOutConnectorsBegin(), unit->getOutConnectorsEnd());
            }
        }
    }
    // The runtime headers are needed only when a table will be written, since writeTables emits
    // nothing for zero rows.
    if (!rows_.empty()) {
        file.addInclude(CInclude::create("lm/codegen.h"));
        file.addInclude(CInclude::create("lm/remote/marshal.h"));
    }
}

ServiceTable::~ServiceTable() = default;

void ServiceTable::add(const std::shared_ptr<model::Variable>& variable, const std::shared_ptr<sdf::Model>& program,
                       unsigned index) {
    // A duplicate keeps its row and position; only its program and index change, so the last
    // addition decides how the variable is reached.
    const auto known = rowOf_.find(variable.get());
    if (known != rowOf_.end()) {
        for (Member& member : rows_.at(known->second).members)
            if (member.variable == variable) {
                member.program = program;
                member.index = index;
            }
        return;
    }

    const auto& type = variable->getType();
    auto primitive = std::dynamic_pointer_cast<model::PrimitiveType>(type);
    // A type that is not primitive itself may still resolve through its current specialisation
    // type to a primitive one.
    if (!primitive && type)
        primitive = std::dynamic_pointer_cast<model::PrimitiveType>(type->getCurrentSpecializationType());
    if (!primitive)
        throw util::Exception("Only primive data types are currently supported in code generation, but type \"" +
                              (type ? type->getXmlId(true).toStdString() : std::string()) + "\" is not primitive!");

    // The key uses the C name of the declared type, not the resolved primitive, while the byte
    // width comes from the primitive.
    const Key key{cTypeName(session_, *type), flagsOf(*variable)};
    Row& row = rows_[key];
    // The first member fixes the row's fields; later members share the same key, and therefore the
    // same type name and flags.
    if (row.members.empty()) {
        row.cType = key.first;
        row.flags = key.second;
        // Rounds the bit width up to whole bytes: 1 bit gives 1 byte, 12 bits give 2, and 32 bits
        // give 4.
        row.bytes = (primitive->getWidth() + 7) / 8;
    }
    row.members.push_back({variable, program, index});
    rowOf_.emplace(variable.get(), key);
}

std::string ServiceTable::addressOf(const Member& member) const {
    CodegenSession& session = session_;
    // Port-reached members must be connectors that have a port in this run; otherwise generation
    // stops with an exception naming the variable.
    if (member.index == throughPort) {
        const auto* connector = dynamic_cast<const sdf::Connector*>(member.variable.get());
        const auto port = connector ? sdf::gen::portOf(session, *connector) : nullptr;
        if (!port)
            throw util::Exception("The service variable \"" + member.variable->getVarName() +
                                  "\" has no port in this code generation run!");
        return sdf::gen::portExpression(session, *port);
    }
    const auto unit = unitOf(*member.variable);
    const std::string specialization =
        unit ? sdf::gen::specializationIdentifier(session, *sdf::gen::recordedSpecialization(session, *unit))
             : std::string();
    // For example, prefix "p_", program "m1", specialisation "s2", index 3 and variable "x" give
    // "p_state_m1_instance_s2[3].x".
    return session.prefix() + "state_" + sdf::gen::programIdentifier(session, *member.program) + "_instance_" +
           specialization + "[" + std::to_string(member.index) + "]." + member.variable->getVarName();
}

std::string ServiceTable::rowName(const Row& row) {
    static const char* const flagNames[] = {"none", "ro", "wo", "rw"};
    // Masking with 3 keeps the index within the four names; flags 3 (read and write) gives the
    // suffix "_rw".
    return util::escapeCIdentifier(row.cType) + "_" + flagNames[row.flags & 3u];
}

void ServiceTable::writeTables(std::ostream& out) {
    if (rows_.empty())
        return;
    // The generated lookup counts rows in a uint8_t, so more than 255 rows cannot be addressed.
    if (rows_.size() > 255)
        throw util::Exception("The service interface needs " + std::to_string(rows_.size()) +
                              " object identifier rows, more than the 255 it can address!");
    const std::string& p = session_.prefix();
    session::RemoteSession& remote = session_.remoteSession();
    // The protocol's address unit becomes OBJECT_ID_ALIGNMENT, which both the max computation here
    // and the generated index expression divide by.
    const unsigned unit = remote.addressUnit();

    out << "/* Protocol dependent object identifier alignment. */" << '\n'
        << "#define OBJECT_ID_ALIGNMENT " << unit << '\n'
        << '\n'
        << "/* Type definition for an object identifier table item. */" << '\n'
        << "typedef struct" << '\n'
        << "{" << '\n'
        << util::indent << "uint16_t base; /* Lowest object identifier used for this row */" << '\n'
        << "uint16_t max; /* Highest object identifier used for this row */" << '\n'
        << "uint8_t size; /* Data type size of all data in this row */" << '\n'
        << "uint8_t flags; /* Access mode flags (e.g., read-only, read-write) */" << '\n'
        << "lm_service_marshalCallback_t marshal_cb; /* Marshal callback used when sending data */" << '\n'
        << "lm_service_demarshalCallback_t demarshal_cb; /* Demarshal callback used when receiving data */" << '\n'
        << "LM_RAM_CONST(void)** table; /* Pointer to actual object identifier mapping table */" << '\n'
        << util::rev_indent << "} " << p << "object_id_table_t;" << '\n'
        << '\n';

    // Rows come out in map order, sorted by type name and then flags. Identifiers are allocated in
    // that order and never reused, so calling this twice allocates again.
    for (auto& [key, row] : rows_) {
        out << "/* Object identifier mapping for " << row.cType << " */" << '\n'
            << "LM_RAM_CONST(void)* " << p << "object_id_to_address_" << rowName(row) << "_table["
            << row.members.size() << "] =" << '\n'
            << "{" << '\n'
            << util::indent;
        for (std::size_t i = 0; i < row.members.size(); ++i) {
            const Member& member = row.members[i];
            const auto address = remote.allocateAddress(row.bytes);
            // Records the identifier against the variable in the remote session so that other
            // generators can find it.
            remote.setAddress(member.variable, address);
            if (i == 0)
                row.base = address;
            out << "(LM_RAM_CONST(void)*)&" << addressOf(member) << ", /* #" << address << " (0x" << hex(address)
                << ") */" << '\n';
        }
        out << util::rev_indent << "};" << '\n' << '\n';
    }

    out << "/* Object identifier tables, grouped by data type and flags */" << '\n'
        << "LM_RAM_CONST(" << p << "object_id_table_t) " << p << "object_id_tables[" << rows_.size() << "] =" << '\n'
        << "{" << '\n'
        << util::indent;
    for (const auto& [key, row] : rows_) {
        // The number of identifier units one value spans, rounded up. With unit 2 and 4 bytes,
        // width is 2; with unit 2 and 1 byte, width is 1.
        const std::uint32_t width = (row.bytes + unit - 1) / unit;
        // Derived from base, count and width rather than from the last allocated address. For
        // example, base 0x10, three members and width 2 give max 0x14.
        const std::uint32_t max = row.base + static_cast<std::uint32_t>(row.members.size() - 1) * width;
        const std::string e = util::escapeCIdentifier(row.cType);
        out << "{ 0x" << hex(row.base) << ", 0x" << hex(max) << ", " << row.bytes << ", " << flagsText(row.flags)
            << ", &lm_service_marshal_" << e << ", &lm_service_demarshal_" << e << ", &" << p
            << "object_id_to_address_" << rowName(row) << "_table[0] }, /* " << row.members.size() << "x */" << '\n';
    }
    out << util::rev_indent << "};" << '\n' << '\n';
}

void ServiceTable::writeFunctions(std::ostream& out) const {
    const std::string tables = session_.prefix() + "object_id_tables";
    const std::string rows = std::to_string(rows_.size());
    // Finds the row of the identifier; the body runs with the row's index i.
    const auto loop = [&](const std::string& body) {
        out << "uint8_t i;" << '\n'
            << "(void)internal;" << '\n'
            << "for (i=0; i<(uint8_t)" << rows << "; i++) {" << '\n'
            << util::indent << "if (" << tables << "[i].base <= object && object <= " << tables << "[i].max) {"
            << '\n'
            << util::indent << body << util::rev_indent << "}" << '\n'
            << util::rev_indent << "}" << '\n'
            << '\n'
            << "return LM_SERVICE_STATUS_INVALID_OBJECT_ID;" << '\n';
    };
    // The stub still consumes every parameter so the generated C has no unused-parameter warnings.
    const auto empty = [&](const char* unused) {
        out << "(void)internal;" << '\n'
            << unused << '\n'
            << noService << '\n'
            << "return LM_SERVICE_STATUS_INVALID_OBJECT_ID;" << '\n';
    };
    // Turns an identifier into a table slot by scaling with the larger of the alignment and the
    // value size. With alignment 2 and size 4, identifier base+4 gives 4*2/4 = 2. The expression
    // is placed after *size has been set to the row's size, so it uses the row's size.
    const std::string index = "(object - " + tables + "[i].base) * OBJECT_ID_ALIGNMENT / ((*size < (uint8_t)" +
                              "OBJECT_ID_ALIGNMENT) ? OBJECT_ID_ALIGNMENT : *size)";
    const auto access = [&](const char* mode, const std::string& transfer, const std::string& after) {
        lumutil::gen::TextStream text;
        // Under LM_SERVICE_CHECK_ERROR a caller size of 0 means "any size"; a nonzero size must
        // equal the row's.
        text << "#ifdef LM_SERVICE_CHECK_ERROR" << '\n'
             << "if (*size != 0 && " << tables << "[i].size != *size) {" << '\n'
             << util::indent << "return LM_SERVICE_STATUS_DATA_TYPE_MISMATCH;" << '\n'
             << util::rev_indent << "}" << '\n'
             << "#endif /* #ifdef LM_SERVICE_CHECK_ERROR */" << '\n'
             << '\n'
             << "/* The access mode of the row is always checked */" << '\n'
             << "if (!(" << tables << "[i].flags & " << mode << ")) {" << '\n'
             << util::indent << "return LM_SERVICE_STATUS_ACCESS_DENIED;" << '\n'
             << util::rev_indent << "}" << '\n'
             << '\n'
             << "/* Return the actual size of the data type */" << '\n'
             << "*size = " << tables << "[i].size;" << '\n'
             << '\n'
             << transfer << after << "return LM_SERVICE_STATUS_SUCCESS;" << '\n';
        // Built as text so that loop can nest it inside the identifier search.
        return text.text();
    };

    out << '\n'
        << "lm_service_status_t lm_localService_getFlags (void* internal, lm_service_object_t object, "
           "lm_service_flags_t* buffer) {"
        << '\n'
        << util::indent;
    if (rows_.empty()) {
        empty("(void)object;\n(void)buffer;");
    } else {
        // getFlags reports the row's flags without any size or mode check.
        loop("*buffer = " + tables + "[i].flags;\nreturn LM_SERVICE_STATUS_SUCCESS;\n");
    }
    out << util::rev_indent << "}" << '\n';

    out << '\n'
        << "lm_service_status_t lm_localService_read (void* internal, lm_service_object_t object, void* buffer, "
           "uint8_t* size) {"
        << '\n'
        << util::indent;
    if (rows_.empty()) {
        empty("(void)object;\n(void)buffer;\n(void)size;");
    } else {
        // A read fails with access denied on rows lacking MODE_READ, marshals from the slot's
        // address, and pads the byte after values shorter than 2 bytes.
        loop(access("MODE_READ",
                    "/* Read value from target location */\n" + tables + "[i].marshal_cb((uint8_t*)buffer, (void*)" +
                        tables + "[i].table[" + index + "]);\n\n",
                    "/* Modbus requires 16 bit alignment of data, however the marshaller can't  */\n"
                    "/* know this. Hence, set the second (low) byte manually if it is not used. */\n"
                    "if (*size < (uint8_t)2) {\n"
                    "  *((uint8_t*)buffer + *size) = 0xCC;\n"
                    "}\n\n"));
    }
    out << util::rev_indent << "}" << '\n';

    out << '\n'
        << "lm_service_status_t lm_localService_write (void* internal, lm_service_object_t object, void* value, "
           "uint8_t* size) {"
        << '\n'
        << util::indent;
    if (rows_.empty()) {
        empty("(void)object;\n(void)value;\n(void)size;");
    } else {
        // A write fails with access denied on rows lacking MODE_WRITE and demarshals the caller's
        // bytes into the slot's address; it needs no padding step.
        loop(access("MODE_WRITE",
                    "/* Write value to target location */\n" + tables + "[i].demarshal_cb((void*)" + tables +
                        "[i].table[" + index + "], (uint8_t*)value);\n\n",
                    ""));
    }
    out << util::rev_indent << "}" << '\n';
}

} // namespace gen
} // namespace lumgen
