#pragma once

// What the project-file tests share: the engine with the test device and the Generic device
// registered afresh for each test, the fixture projects, temporary files, and a project described
// as text from its model (not from the writer), so that two projects compare part by part.

#include <common/DataFlow.h>
#include <common/TempFile.h>
#include <common/TypeList.h>
#include <common/Xml.h>
#include <sfc/ChartText.h>

#include <engine/device/model/DeviceInstance.h>
#include <engine/device/model/DeviceTypeRegistry.h>
#include <engine/model/GlobalVariable.h>
#include <engine/model/Project.h>
#include <engine/model/ProjectFile.h>
#include <engine/model/Type.h>
#include <engine/model/TypeRegistry.h>
#include <engine/model/VariableType.h>
#include <engine/sdf/ActorTypeSpecialization.h>
#include <engine/sdf/ActorVariantAttributes.h>
#include <engine/sdf/Connector.h>
#include <engine/sdf/ConnectorType.h>
#include <engine/sdf/Model.h>
#include <engine/sdf/SDFGraph.h>
#include <engine/sfc/Model.h>

#include <lumutil/Exception.h>
#include <lumutil/Files.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace lumgen {
namespace test {

inline std::filesystem::path projectFixture(const std::string& name) {
    return sourceDir() / "engine" / "tests" / "fixtures" / "projects" / name;
}

inline std::string readBytes(const std::filesystem::path& path) { return util::readFile(path.string()); }

/// The device-type registry holds exactly the test device and the Generic device at the start of
/// every test.
class ProjectFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        registry().init();
        registry().loadDeviceTypes(sourceDir() / "engine" / "tests" / "fixtures" / "devices");
        registry().loadDeviceTypes(sourceDir() / "vanview2" / "devices");
        log.clear();
    }
    void TearDown() override { registry().init(); }

    static device::model::DeviceTypeRegistry& registry() { return device::model::DeviceTypeRegistry::singleton(); }
    /// The xml ids of the registered device types, in order.
    static std::string registeredTypes() { return registeredTypesWith(std::string()); }
    /// The registered ids as registeredTypes gives them, with the extra id among them in its place (none when
    /// empty): what a load that registers that type must leave, whatever the data directory holds.
    static std::string registeredTypesWith(const std::string& extra) {
        std::vector<std::string> names;
        for (auto it = registry().getByXmlIdBegin(); it != registry().getByXmlIdEnd(); ++it)
            names.push_back(it->first.toStdString());
        if (!extra.empty() && std::find(names.begin(), names.end(), extra) == names.end())
            names.insert(std::upper_bound(names.begin(), names.end(), extra), extra);
        std::string ids;
        for (const std::string& name : names)
            ids += (ids.empty() ? "" : ", ") + name;
        return ids;
    }

    /// A file in a fresh temporary directory (removed with the test).
    std::filesystem::path file(const std::string& name, const std::string& content = std::string()) {
        files_.push_back(std::make_unique<TempFile>(name, content));
        return files_.back()->path();
    }

    LogCapture log;

private:
    std::vector<std::unique_ptr<TempFile>> files_;
};

/// A variable as "name:type=value", with " read-only" and " hidden" where they apply.
inline std::string describeVariable(const std::string& name, const model::Variable& variable) {
    std::string text = name + ':' + (variable.getType() ? variable.getType()->getXmlId(false).toStdString() : "?") +
                       '=' + variable.read().toString();
    if (const auto& variableType = variable.getVarType()) {
        if (variableType->accessMode() != model::VariableType::ReadWrite)
            text += " read-only";
        if (variableType->hidden())
            text += " hidden";
    }
    return text;
}

inline void describeInstance(std::ostream& out, const device::model::DeviceInstance& instance) {
    out << "device " << instance.instanceName() << " ("
        << (instance.deviceType() ? instance.deviceType()->getXmlId().toStdString() : "no type") << ")\n";
    for (auto it = instance.getInputsBegin(); it != instance.getInputsEnd(); ++it)
        out << "  in " << describeVariable(it->first, *it->second) << '\n';
    for (auto it = instance.getOutputsBegin(); it != instance.getOutputsEnd(); ++it)
        out << "  out " << describeVariable(it->first, *it->second) << '\n';
    for (auto it = instance.getConfigVarsBegin(); it != instance.getConfigVarsEnd(); ++it)
        out << "  config " << describeVariable(it->first, *it->second) << '\n';
    for (auto it = instance.getDynamicActorVariantsBegin(); it != instance.getDynamicActorVariantsEnd(); ++it) {
        const auto& variant = *it->second;
        const auto& gui = variant.getGuiInfo();
        out << "  unit " << variant.getName() << ':' << variant.getActorTypeXmlId() << " \"" << gui.displayName
            << "\" \"" << gui.detailedText << "\" " << gui.iconFile.string() << ' ' << gui.schematicIconFile.string();
        if (const auto& attributes = variant.getAttributes())
            for (const auto& [key, entry] : attributes->entries())
                out << ' ' << key << '=' << entry.value();
        out << '\n';
    }
}

inline void describeProgram(std::ostream& out, const sdf::Model& program) {
    out << "program " << program.getName() << " protection " << static_cast<int>(program.protection())
        << (program.isEmpty() ? " unscheduled" : " scheduled") << '\n';
    for (sdf::SDFGraph::Vertex vertex : program.getSDFGraph()->getGraph().vertices()) {
        const sdf::Actor& unit = *vertex->bundle.actor;
        const auto variant = unit.getActorVariant();
        out << "  unit " << unit.getName() << " of "
            << (unit.getDeviceInstance() ? unit.getDeviceInstance()->instanceName().toStdString() : "-") << '/'
            << (variant ? variant->getName().toStdString() : "-");
        for (auto it = unit.getInConnectorsBegin(); it != unit.getInConnectorsEnd(); ++it)
            out << ' ' << describeVariable(it->first, *it->second)
                << (it->second->getInfo() && !it->second->getInfo()->visible() ? " invisible" : "");
        for (auto it = unit.getOutConnectorsBegin(); it != unit.getOutConnectorsEnd(); ++it)
            out << " -> " << describeVariable(it->first, *it->second);
        out << '\n';
    }
    for (sdf::SDFGraph::Edge edge : program.getSDFGraph()->getGraph().edges()) {
        const sdf::SDFedgeBundle& bundle = edge->bundle;
        out << "  edge " << sdf::SDFAdjacencyList::source(edge)->bundle.actor->getName() << '.'
            << bundle.outConnector->getVarName() << " -> " << sdf::SDFAdjacencyList::target(edge)->bundle.actor->getName()
            << '.' << bundle.inConnector->getVarName() << ' ' << bundle.production << '/' << bundle.consumption
            << " delay " << bundle.delay << '\n';
    }
}

/// The whole project as text, part by part, in the project's orders.
inline std::string describe(const model::Project& project) {
    std::ostringstream out;
    out << "mode " << project.executionMode() << '\n';
    project.settings()->print(out);
    for (auto it = project.getGlobalVariablesBegin(); it != project.getGlobalVariablesEnd(); ++it)
        out << "global " << describeVariable(it->first, *it->second) << '\n';
    for (auto it = project.getDeviceInstancesBeginInOrder(); it != project.getDeviceInstancesEndInOrder(); ++it)
        describeInstance(out, *model::Project::deviceInstanceFromIterator(it));
    for (auto it = project.getSDFModelsBegin(); it != project.getSDFModelsEnd(); ++it)
        describeProgram(out, dynamic_cast<const sdf::Model&>(*model::Project::sdfModelFromIterator(it)));
    for (auto it = project.getSFCModelsBegin(); it != project.getSFCModelsEnd(); ++it) {
        const auto& chart = dynamic_cast<const sfc::Model&>(*model::Project::sfcModelFromIterator(it));
        out << "chart" << (project.getProgramRef().get() == &chart ? " (main)" : "") << " protection "
            << static_cast<int>(chart.protection()) << ": " << describe(chart.getRootItem()) << '\n';
    }
    return out.str();
}

/// The message of the util::Exception that the call throws; empty when it throws none.
template <class Call>
std::string failureOf(Call&& call) {
    return messageOf<util::Exception>(std::forward<Call>(call));
}

} // namespace test
} // namespace lumgen
