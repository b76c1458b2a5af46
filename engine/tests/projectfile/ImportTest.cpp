// Taking data-flow programs over from another project file: what it offers, the global variables
// the chosen programs use, and the import with renamed devices and unique program names.

#include <projectfile/ProjectFileSupport.h>

#include <engine/gen/session/SerializationIdSession.h>
#include <engine/model/Exceptions.h>

#include <lumutil/DOMUtil.h>

namespace lumgen {
namespace test {
namespace {

using model::Project;
using model::ProjectFile;
using util::XmlString;

const auto newSession = gen::session::SerializationIdSession::create;

/// Map entries as "key=value" text, in key order.
template <class Map, class Value>
std::string entries(const Map& map, Value&& value) {
    std::string text;
    for (const auto& [key, entry] : map)
        text += (text.empty() ? "" : "; ") + key.toStdString() + "=" + value(entry);
    return text;
}

std::string names(const orvek::core::List<XmlString>& list) {
    std::string text;
    for (const auto& name : list)
        text += (text.empty() ? "" : ",") + name.toStdString();
    return text;
}

/// A project with a Generic device named "Tools", the global variable "speed" and a data-flow
/// program named "Report".
const char* const targetProject = R"(<md:model xmlns:md="m" xmlns:var="v" xmlns:kv="k">
  <md:variables><md:variable var:varname="speed" var:type="float"/></md:variables>
  <md:device><md:instance md:deviceType="Generic" md:instanceName="Tools"/></md:device>
  <md:utspecs/>
  <md:sdfs><md:sdf md:name="Report" md:id="r" md:protected="0"><md:units/><md:edges/></md:sdf></md:sdfs>
  <md:sfcs/>
</md:model>)";

class ImportTest : public ProjectFileTest {
protected:
    void SetUp() override {
        ProjectFileTest::SetUp();
        other = ProjectFile::readDocument(projectFixture("robot.tbp2").string());
    }
    xercesc::DOMElement* root() const { return other->getDocumentElement(); }

    ProjectFile::Document other;
};

TEST_F(ImportTest, TheOtherFileOffersItsProgramsWithTheDevicesTheyUse) {
    Project::ProgramDevices programs;
    Project::DeviceTypeIds devices;
    programs.insert("Old", {});
    Project::getSDFsAndDevs(root(), &programs, &devices, newSession());
    // Units of the Generic device and of the Variables device (no instance in the file) are left out.
    EXPECT_EQ(entries(programs, names), "Drive=Robot; Report=");
    EXPECT_EQ(entries(devices, [](const XmlString& type) { return type.toStdString(); }),
              "Lamp=Orvek GmbH Project Lamp; Robot=Orvek GmbH Test Device");

    // With a map missing, neither map is touched.
    Project::getSDFsAndDevs(root(), nullptr, &devices, newSession());
    Project::getSDFsAndDevs(root(), &programs, nullptr, newSession());
    EXPECT_EQ(programs.size(), 2u);
    EXPECT_EQ(devices.size(), 2u);
}

TEST_F(ImportTest, TheChosenProgramsReportTheGlobalVariablesTheirUnitsUse) {
    const auto describeUsed = [](const Project::UsedVariables& used) {
        return entries(used, [](const auto& typed) {
            return typed.first.toStdString() + ":" + (typed.second.isEmpty() ? "-" : typed.second.toString());
        });
    };
    EXPECT_EQ(describeUsed(Project::getUsedVars(root(), {XmlString("Drive")})), "speed=float:2.5");
    EXPECT_EQ(describeUsed(Project::getUsedVars(root(), {XmlString("Report"), XmlString("Drive")})),
              "speed=float:2.5");
    EXPECT_EQ(describeUsed(Project::getUsedVars(root(), {XmlString("drive")})), "");

    // A variable the file does not declare gets no type and no value; one of a type that is not in
    // the type list keeps its type name but no value.
    XmlDocument undeclared(R"(<md:model xmlns:md="m" xmlns:var="v"><md:variables>
        <md:variable var:varname="odd" var:type="quaternion"><var:default var:val="1"/></md:variable></md:variables>
        <md:device/><md:sdfs><md:sdf md:name="P"><md:units>
        <md:unit md:name="ghost" md:deviceInstanceName="Variables"/><md:unit md:name="odd" md:deviceInstanceName="Variables"/>
        <md:unit md:name="" md:deviceInstanceName="Variables"/></md:units></md:sdf></md:sdfs></md:model>)");
    EXPECT_EQ(describeUsed(Project::getUsedVars(undeclared.root(), {XmlString("P")})), "ghost=:-; odd=quaternion:-");

    XmlDocument withoutVariables(R"(<md:model xmlns:md="m"><md:device/><md:sdfs/></md:model>)");
    EXPECT_EQ(failureOf([&] { Project::getUsedVars(withoutVariables.root(), {}); }),
              "Element <md:model> lacks the required child element <md:variables> (test.xml, line 1, column 24)");
}

TEST_F(ImportTest, ImportedProgramsUseTheMappedDevicesAndGetUniqueNames) {
    const auto project = ProjectFile::load(file("target.tbp2", targetProject).string());
    project->importSDFsIntoProject(root(), {XmlString("Report")}, {{XmlString("Generic"), XmlString("Tools")}},
                                   newSession());

    ASSERT_EQ(project->getSDFModelCount(), 2u);
    const auto& imported = dynamic_cast<const sdf::Model&>(**std::next(project->getSDFModelsBegin()));
    std::ostringstream text;
    describeProgram(text, imported);
    EXPECT_EQ(text.str(), "program Report2 protection 1 scheduled\n"
                          "  unit level of Tools/Orvek GmbH Input Interface -> value:float=0\n"
                          "  unit speed of Variables/speed writer new_value:float=0 write_enable:bool=true invisible\n"
                          "  edge level.value -> speed.new_value 2/2 delay 1\n");
    // The device names were changed in the other file's document.
    const auto* sdfs = util::DOMUtil::getUniqueChildElementByName(root(), "md:sdfs", true);
    const auto* units = util::DOMUtil::getUniqueChildElementByName(
        util::DOMUtil::getChildElementsByName(sdfs, "md:sdf")[1], "md:units", true);
    EXPECT_EQ(util::DOMUtil::getAttribute(util::DOMUtil::getChildElements(units)[0], "md:deviceInstanceName"),
              XmlString("Tools"));
}

TEST_F(ImportTest, AFailingProgramEndsTheImportAndTheProgramsBeforeItStay) {
    const auto project = ProjectFile::load(file("target.tbp2", targetProject).string());
    // "Drive" needs the device "Robot", which the project lacks; it comes first in the document, so
    // nothing is imported.
    EXPECT_EQ(failureOf([&] {
                  project->importSDFsIntoProject(root(), {XmlString("Drive"), XmlString("Report")},
                                                 {{XmlString("Generic"), XmlString("Tools")}}, newSession());
              }),
              "Could not add unit with name add (unable to resolve variant ID)");
    EXPECT_EQ(project->getSDFModelCount(), 1u);

    // Programs are taken in document order: the one before the failing one stays.
    XmlDocument reversed(R"(<md:model xmlns:md="m"><md:device/><md:sdfs>
        <md:sdf md:name="Report" md:id="r" md:protected="0"><md:units/><md:edges/></md:sdf>
        <md:sdf md:name="Broken" md:id="b" md:protected="0"><md:units><md:unit md:type="Orvek GmbH Nothing"/></md:units>
        <md:edges/></md:sdf></md:sdfs></md:model>)");
    EXPECT_THROW(project->importSDFsIntoProject(reversed.root(), {XmlString("Broken"), XmlString("Report")}, {},
                                                newSession()),
                 ActorTypeNotRegistered);
    ASSERT_EQ(project->getSDFModelCount(), 2u);
    EXPECT_EQ(dynamic_cast<const sdf::Model&>(**std::next(project->getSDFModelsBegin())).getName(),
              XmlString("Report2"));
}

} // namespace
} // namespace test
} // namespace lumgen
