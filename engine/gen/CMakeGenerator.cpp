/*
 * Writes a CMake project in a single visitPlatform call, and every other visit method does
 * nothing. It first registers the platform's headers and sources in the session under the empty
 * group. It then writes, in order: one set() per session variable, the merged defines, the include
 * and link folders, one guarded static library per named group, the image executable from the
 * empty group, the guarded library links and the platform libraries. Groups and variables are read
 * in the session's map order.
 */
#include <engine/gen/CMakeGenerator.h>
#include <engine/gen/build/Platform.h>
#include <engine/gen/build/ToolChain.h>
#include <engine/gen/session/CMakeSession.h>

#include <map>
#include <ostream>

namespace lumgen {
namespace gen {

namespace fs = std::filesystem;

CMakeGenerator::CMakeGenerator(const fs::path& base, const fs::path& subfolder, const fs::path& name,
                               std::shared_ptr<session::CMakeSession> session, int serviceLevel)
    : lumutil::gen::FileGenerator(base, subfolder, name), session_(std::move(session)), serviceLevel_(serviceLevel) {}

CMakeGenerator::~CMakeGenerator() = default;

// Escaping backslash, double quote and dollar stops CMake from reading an escape, an end of
// argument or a variable reference. Example: a"b$c becomes "a\"b\$c".
std::string CMakeGenerator::quoted(const std::string& path) {
    std::string result = "\"";
    for (const char c : path) {
        if (c == '\\' || c == '"' || c == '$')
            result += '\\';
        result += c;
    }
    return result + '"';
}

namespace {

/// "name(", the items one per line one level deeper, ")", an empty line.
template <class Items>
void block(std::ostream& out, const char* name, const Items& items) {
    out << name << "(\n" << util::indent;
    for (const std::string& item : items)
        out << item << '\n';
    out << util::rev_indent << ")\n\n";
}

// generic_string writes the path with forward-slash separators before quoting.
std::string genericQuoted(const fs::path& path) { return CMakeGenerator::quoted(path.generic_string()); }

} // namespace

void CMakeGenerator::visitPlatform(const std::shared_ptr<build::Platform>& platform) {
    std::ostream& out = file();
    out << "cmake_minimum_required(VERSION 2.6)\n\n";
    block(out, "set", std::vector<std::string>{"CMAKE_COLOR_MAKEFILE", "OFF"});
    block(out, "project", std::vector<std::string>{"image", "C"});

    for (const fs::path& header : platform->headers())
        session_->addHeader(std::string(), header);
    for (const fs::path& source : platform->sources())
        session_->addSource(std::string(), source);

    for (const auto& [group, variables] : session_->groups()) {
        for (const std::string& variable : variables) {
            std::vector<std::string> items{variable};
            // at throws std::out_of_range when a group lists a variable that has no entry list. An
            // entry without a file, such as the platform's own files, is always listed. An entry
            // with a file is listed only when write(false) returns true, so a set may hold only
            // the variable name.
            for (const session::CMakeSession::Entry& entry : session_->variables().at(variable))
                if (!entry.file || entry.file->write(false))
                    items.push_back(genericQuoted(entry.path));
            block(out, "set", items);
        }
    }

    // The three sources are assigned in order, so a later name overrides an earlier one: the
    // service level, then the tool chain, then the platform, which wins. Level 1 adds
    // SERVICE_ENABLE, level 2 adds DEBUG_ENABLE, and any other level adds neither. The map writes
    // the items sorted by name.
    std::map<std::string, std::string> defines;
    if (serviceLevel_ == 1)
        defines["SERVICE_ENABLE"] = std::string();
    else if (serviceLevel_ == 2)
        defines["DEBUG_ENABLE"] = std::string();
    if (toolChain_)
        for (const auto& [name, value] : toolChain_->defines())
            defines[toolChain_->resolveVariables(name)] = toolChain_->resolveVariables(value);
    for (const auto& [name, value] : platform->defines())
        defines[name] = value;
    if (!defines.empty()) {
        std::vector<std::string> items;
        for (const auto& [name, value] : defines)
            items.push_back(value.empty() ? "-D" + name : "-D" + name + "=" + value);
        block(out, "add_definitions", items);
    }

    std::vector<std::string> includes;
    for (const fs::path& path : platform->includePaths())
        includes.push_back(genericQuoted(path));
    // The generated tree's own folder comes after the platform's include paths. With an empty
    // subfolder the base path is used alone, because appending an empty path would add a trailing
    // separator.
    includes.push_back(genericQuoted(file().subfolder().empty() ? file().basePath()
                                                                : file().basePath() / file().subfolder()));
    includes.push_back(genericQuoted(platform->directory()));
    block(out, "include_directories", includes);

    if (!platform->libraryPaths().empty()) {
        std::vector<std::string> paths;
        for (const fs::path& path : platform->libraryPaths())
            paths.push_back(genericQuoted(path));
        block(out, "link_directories", paths);
    }

    // Each named group's library is guarded by the CMake variable formed from the group name plus
    // _SRCS. The library's sources are all of the group's variables, expanded.
    for (const auto& [group, variables] : session_->groups()) {
        if (group.empty())
            continue;
        out << "if (" << group << "_SRCS)\n" << util::indent << "add_library(\n" << util::indent << group << '\n'
            << "STATIC\n";
        for (const std::string& variable : variables)
            out << "${" << variable << "}\n";
        out << util::rev_indent << ")\n"
            << "set_target_properties(" << group << " PROPERTIES LINKER_LANGUAGE C)\n"
            << util::rev_indent << "endif (" << group << "_SRCS)\n\n";
    }

    std::vector<std::string> executable{"image"};
    // Only the empty group's variables become the executable's sources. Without an empty group,
    // image is declared with no sources.
    const auto emptyGroup = session_->groups().find(std::string());
    if (emptyGroup != session_->groups().end())
        for (const std::string& variable : emptyGroup->second)
            executable.push_back("${" + variable + "}");
    block(out, "add_executable", executable);

    // The link uses the same _SRCS guard as add_library, so image is linked only to libraries that
    // were actually defined.
    for (const auto& [group, variables] : session_->groups()) {
        if (group.empty())
            continue;
        out << "if (" << group << "_SRCS)\n" << util::indent << "target_link_libraries(\n" << util::indent
            << "image\n" << group << '\n' << util::rev_indent << ")\n" << util::rev_indent << "endif (" << group
            << "_SRCS)\n\n";
    }

    std::vector<std::string> libraries{"image"};
    for (const fs::path& library : platform->libraries())
        libraries.push_back(CMakeGenerator::quoted(platform->resolveVariables(library.generic_string())));
    block(out, "target_link_libraries", libraries);
}

void CMakeGenerator::visitCodeTemplate(const std::shared_ptr<CodeTemplate>&) {}
void CMakeGenerator::visitType(const std::shared_ptr<model::Type>&) {}
void CMakeGenerator::visitVariable(const std::shared_ptr<model::Variable>&) {}
void CMakeGenerator::visitProject(const std::shared_ptr<model::Project>&) {}
void CMakeGenerator::visitProjectSettings(const std::shared_ptr<model::ProjectSettings>&) {}

} // namespace gen
} // namespace lumgen
