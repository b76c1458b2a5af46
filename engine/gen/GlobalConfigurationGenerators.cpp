/*
 * Two generators write the configuration header and source from the same list of data-flow
 * programs, built by configuredPrograms. Both skip programs without configuration sets and emit
 * sets in the same order, so the struct fields of the header line up with the nested initialisers
 * of the source. When no program has a set, both write the same noConfiguration comment instead.
 * Both end with the synchronised-execution globals, declared extern in the header and defined in
 * the source. At a service level, the header adds macros and the program id's declaration, and the
 * source defines the id and wraps everything in ServiceTable's tables and functions.
 */
#include <engine/gen/CTypes.h>
#include <engine/gen/GlobalConfigurationGenerators.h>
#include <engine/gen/ServiceInterface.h>
#include <engine/gen/session/CodegenSession.h>
#include <engine/gen/session/ProgramSet.h>
#include <engine/gen/session/RemoteSession.h>
#include <engine/gen/session/SerializationIdSession.h>
#include <engine/model/Variable.h>
#include <engine/sdf/Model.h>
#include <engine/sdf/gen/session/ActorTypeSpecializationSession.h>
#include <engine/sdf/gen/session/ConfigurationSession.h>

#include <lumutil/gen/TextStream.h>
#include <lumutil/gen/c/CInclude.h>

#include <optional>
#include <sstream>
#include <vector>

namespace lumgen {
namespace gen {

using lumutil::gen::c::CInclude;
using sdf::gen::session::ConfigurationSession;

namespace {

// Written by both generators, so header and source agree when no program has configuration sets.
const char* const noConfiguration = "/* No global configuration since the model contains no internal state */";

/// The data-flow programs of the program set with their configuration sessions.
std::vector<std::pair<std::shared_ptr<sdf::Model>, const ConfigurationSession*>> configuredPrograms(
    session::CodegenSession& session) {
    // Programs of the set that are not data-flow models are dropped by the cast; the order follows
    // the program set, which both generators rely on to match fields with initialisers.
    std::vector<std::pair<std::shared_ptr<sdf::Model>, const ConfigurationSession*>> programs;
    for (const auto& program : session.programSet())
        if (auto dataFlow = std::dynamic_pointer_cast<sdf::Model>(program)) {
            // Dereferenced without a check, so every data-flow program of the set must have a
            // specialisation session.
            const ConfigurationSession* configuration =
                &session.getSpecializationSession(dataFlow.get())->configuration();
            programs.emplace_back(std::move(dataFlow), configuration);
        }
    return programs;
}

// The header passes "extern " and "", giving "extern lm_syncedExec_callback_t
// syncedExec_callback;"; the source passes "" and " = 0", giving "lm_syncedExec_callback_t
// syncedExec_callback = 0;".
void writeSynchronisation(std::ostream& out, const char* storage, const char* callbackInitialiser) {
    out << '\n'
        << "/* Synchronized execution handle */" << '\n'
        << storage << "lm_syncedExec_handle_t syncedExec_handle;" << '\n'
        << '\n'
        << "/* Synchronization callback function pointer */" << '\n'
        << storage << "lm_syncedExec_callback_t syncedExec_callback" << callbackInitialiser << ";" << '\n';
}

} // namespace

void GlobalConfigurationPrototypeGenerator::visitProject(const std::shared_ptr<model::Project>&) {
    session::CodegenSession& run = *session();
    auto& out = sourceFile();
    const std::string& p = run.prefix();
    // These includes are added even when no program has a configuration.
    out.addInclude(CInclude::create("lm/memory.h"));
    out.addInclude(CInclude::create("lm/timer/syncedexec.h"));
    // The extern declaration of service_program_id matches the definition the implementation
    // generator writes at the same service level.
    if (run.serviceLevel() != 0) {
        out << "#undef LM_SERVICE_CHECK_ERROR" << '\n' << '\n';
        out.addInclude(CInclude::create("lm/remote/serviceimpl.h"));
        out << "#define MODE_NONE 0x00" << '\n'
            << "#define MODE_READ 0x01" << '\n'
            << "#define MODE_WRITE 0x02" << '\n'
            << '\n'
            << "extern LM_RAM_CONST(uint32_t) service_program_id;" << '\n'
            << '\n';
    }

    // Buffered separately so the typedef wrapper is written only when at least one program
    // contributes a structure.
    lumutil::gen::TextStream programs;
    for (const auto& [program, configuration] : configuredPrograms(run)) {
        // Each program's configuration includes are added before the empty check, so programs
        // without sets still contribute them.
        for (const auto& include : configuration->includes())
            out.addInclude(include);
        if (configuration->configurationSets().empty())
            continue;
        const std::string id = program->getIdentifier(run.serializationIds());
        programs << "struct /* config_" << id << "_t */" << '\n' << "{" << '\n' << util::indent;
        for (const auto& set : configuration->configurationSets())
            programs << p << set.name() << "_t config_" << set.name() << "[" << set.size() << "];" << '\n';
        programs << util::rev_indent << "} config_" << id << ";" << '\n';
    }

    // Empty text means no program had a configuration set.
    if (!programs.text().empty()) {
        out << "/* Global configuration */" << '\n' << "typedef struct" << '\n' << "{" << '\n' << util::indent
            << programs.text() << util::rev_indent << "} " << p << "config_t;" << '\n'
            << '\n'
            << "extern LM_ROM_CONST(" << p << "config_t) " << p << "default_config;" << '\n';
    } else {
        out << noConfiguration << '\n';
    }
    writeSynchronisation(out, "extern ", "");
}

void GlobalConfigurationImplementationGenerator::visitProject(const std::shared_ptr<model::Project>&) {
    session::CodegenSession& run = *session();
    auto& out = sourceFile();
    const std::string& p = run.prefix();

    // At a service level the program id and the service-interface tables come first.
    std::optional<ServiceTable> services;
    // std::hex writes the id without leading zeros, for example 0x1a2b.
    if (run.serviceLevel() != 0) {
        std::ostringstream id;
        id << std::hex << run.remoteSession().programId();
        out << "/* Note: We do not put service_program_id into ROM, because we want to be able */" << '\n'
            << "/*       to directly copy the value to the output buffer when marshalling!     */" << '\n'
            << "LM_RAM_CONST(uint32_t) service_program_id = 0x" << id.str() << ";" << '\n'
            << '\n';
        // The tables go out now and the functions only at the very end, after the configuration
        // and synchronisation globals.
        services.emplace(run, out);
        services->writeTables(out);
    }

    // Nested as program, set, index, variables, mirroring config_<id> holding the
    // config_<set>[size] arrays of the header.
    lumutil::gen::TextStream values;
    for (const auto& [program, configuration] : configuredPrograms(run)) {
        if (configuration->configurationSets().empty())
            continue;
        values << "/* " << program->getIdentifier(run.serializationIds()) << " */" << '\n'
               << "{" << '\n'
               << util::indent;
        for (const auto& set : configuration->configurationSets()) {
            values << "/* config_" << set.name() << " */" << '\n' << "{" << '\n' << util::indent;
            // Each (index, variables) pair becomes one array element initialiser, labelled with
            // its index.
            for (const auto& [index, variables] : set) {
                values << "/* config_" << set.name() << "[" << index << "] */" << '\n' << "{" << '\n' << util::indent;
                // Each variable contributes its current value as C text, followed by a comma and
                // its identifier as a comment.
                for (const auto& variable : variables)
                    values << cValueText(variable->read()) << ", /* "
                           << variable->getIdentifier(run.serializationIds()) << " */" << '\n';
                values << util::rev_indent << "}," << '\n';
            }
            values << util::rev_indent << "}," << '\n';
        }
        values << util::rev_indent << "}," << '\n';
    }

    if (!values.text().empty()) {
        out << "/* Default configuration */" << '\n'
            << "LM_ROM_CONST(" << p << "config_t) " << p << "default_config =" << '\n'
            << "{" << '\n'
            << util::indent << values.text() << util::rev_indent << "};" << '\n';
    } else {
        out << noConfiguration << '\n';
    }
    // The handle is defined without an initialiser, and the callback starts at 0.
    writeSynchronisation(out, "", " = 0");
    // Engaged only when the service level is nonzero, matching the tables written above.
    if (services)
        services->writeFunctions(out);
}

} // namespace gen
} // namespace lumgen
