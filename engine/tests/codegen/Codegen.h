#pragma once

// What the code-generation tests share: the engine started with the system's type list, unit types
// and device types (Environment.cpp), the fixture folders, scratch folders, reading files, and
// recording what the registries announce.

#include <common/LogCapture.h>
#include <common/TempFile.h>

#include <engine/model/Observer.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace lumgen {
namespace test {

/// engine/tests/fixtures/codegen.
inline std::filesystem::path codegenFixtures() {
    return sourceDir() / "engine" / "tests" / "fixtures" / "codegen";
}

/// A fresh folder below the system's temporary folder, removed with this object.
class ScratchFolder {
public:
    ScratchFolder() : file_("keep", ""), path_(file_.path().parent_path()) {}
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path() / name; }

private:
    TempFile file_;
    std::filesystem::path path_;
};

inline std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// Whether some log entry at `level` contains every one of the texts.
inline bool logged(const LogCapture& log, lumutil::Log::LogMessageVerbosity level,
                   const std::vector<std::string>& texts) {
    for (const LogCapture::Entry& entry : log.entries()) {
        if (entry.first != level)
            continue;
        bool all = true;
        for (const std::string& text : texts)
            all = all && entry.second.find(text) != std::string::npos;
        if (all)
            return true;
    }
    return false;
}

/// The XML ids announced with TypeRegistered (55), in order.
class AnnouncedIds : public observer::Observer {
public:
    void on_notify(const observer::DataRole& role, ObservableType*,
                   const orvek::core::variant::Variant& payload) override {
        if (role == observer::TypeRegistered)
            if (const auto* id = payload.get<util::XmlString>())
                ids.push_back(id->toStdString());
    }
    std::vector<std::string> ids;
};

} // namespace test
} // namespace lumgen

#include <engine/gen/build/ToolChain.h>
#include <engine/model/Project.h>
#include <engine/model/ProjectFile.h>
#include <engine/model/TypeRegistry.h>
#include <engine/sdf/Actor.h>
#include <engine/sdf/Model.h>
#include <engine/sdf/SDFGraph.h>

#include <map>

namespace lumgen {
namespace test {

/// Gives the tool chain the C names of the scalar types of the type list, as a host's gcc names
/// them.
inline void mapTypes(gen::build::ToolChain& toolChain) {
    const std::map<std::string, std::string> names{
        {"bool", "bool"},        {"int8", "int8_t"},   {"uint8", "uint8_t"},   {"int16", "int16_t"},
        {"uint16", "uint16_t"},  {"int32", "int32_t"}, {"uint32", "uint32_t"}, {"int64", "int64_t"},
        {"uint64", "uint64_t"},  {"int", "int32_t"},   {"uint", "uint32_t"},   {"float", "float"},
        {"float32", "float"},    {"double", "double"}};
    for (const auto& [type, name] : names)
        if (const auto known = model::TypeRegistry::singleton().getType(util::XmlString(type)))
            toolChain.setCTypeName(known->getId(false), name);
}

/// A tool chain of that id as a host's gcc, with the scalar types mapped (mapTypes).
inline std::shared_ptr<gen::build::ToolChain> testToolChain(const char* id = "test-gcc") {
    using util::XmlString;
    auto toolChain = gen::build::ToolChain::create(XmlString(id), XmlString("x86"), XmlString("Unix Makefiles"),
                                                   XmlString("make"), XmlString(), XmlString(), XmlString("gcc"),
                                                   XmlString(), XmlString("gcc"), XmlString(), XmlString("ar"),
                                                   XmlString("rcs"));
    mapTypes(*toolChain);
    return toolChain;
}

inline bool contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

/// The fixture project of that name (engine/tests/fixtures/codegen/projects), loaded afresh, for tests
/// that change it.
inline std::shared_ptr<model::Project> freshFixtureProject(const std::string& name) {
    return model::ProjectFile::load((codegenFixtures() / "projects" / name).string());
}

/// The project's data-flow program of that name; null when it has none.
inline std::shared_ptr<sdf::Model> programNamed(const model::Project& project, const char* name) {
    for (auto it = project.getSDFModelsBegin(); it != project.getSDFModelsEnd(); ++it)
        if (model::Project::sdfModelFromIterator(it)->getName() == util::XmlString(name))
            return std::dynamic_pointer_cast<sdf::Model>(model::Project::sdfModelFromIterator(it));
    return nullptr;
}

/// The program's unit of that name (interface and global-variable units share names with others, so
/// the graph's name index does not hold them); null when it has none.
inline std::shared_ptr<sdf::Actor> unitNamed(const sdf::Model& program, const char* name) {
    const auto& graph = *program.getSDFGraph();
    for (auto* vertex : graph.getGraph().vertices())
        if (graph.getActor(vertex)->getName() == util::XmlString(name))
            return graph.getActor(vertex);
    return nullptr;
}

/// The fixture project of that name (engine/tests/fixtures/codegen/projects), loaded once per test
/// program: the device types it embeds stay registered.
inline std::shared_ptr<model::Project> fixtureProject(const std::string& name) {
    static std::map<std::string, std::shared_ptr<model::Project>> loaded;
    auto& project = loaded[name];
    if (!project)
        project = model::ProjectFile::load((codegenFixtures() / "projects" / name).string());
    return project;
}

} // namespace test
} // namespace lumgen
