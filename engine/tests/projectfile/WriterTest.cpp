// The written form of a project: the document of a new project as a whole, and the device part
// (dynamic variables of template types, GUI names cut to 50 code units, empty GUI information and
// attributes left out).

#include <projectfile/ProjectFileSupport.h>

#include <engine/gen/XMLGenerator.h>
#include <engine/gen/build/Platform.h>
#include <engine/gen/session/SerializationIdSession.h>
#include <engine/model/Exceptions.h>
#include <engine/model/Variable.h>
#include <engine/sdf/ActorVariantDescriptor.h>

#include <lumutil/DOMUtil.h>
#include <lumutil/XmlSerializer.h>

namespace lumgen {
namespace test {
namespace {

using model::Project;
using model::ProjectFile;
using util::XmlString;

TEST_F(ProjectFileTest, ANewProjectIsWrittenWithItsSettingsAndEmptyContainers) {
    const auto path = file("new.tbp2");
    ProjectFile::save(Project::create(), path.string());
    // The Variables device is not written, so md:device stays empty.
    EXPECT_EQ(readBytes(path), R"(<?xml version="1.0" encoding="UTF-8" standalone="no" ?>
<md:model xmlns:md="http://vanview.invalid/schema/model" xmlns:desc="http://vanview.invalid/schema/desc" xmlns:dev="http://vanview.invalid/schema/device" xmlns:kv="http://vanview.invalid/schema/keyvalue" xmlns:plugin="http://vanview.invalid/schema/plugin" xmlns:types="http://vanview.invalid/schema/types" xmlns:var="http://vanview.invalid/schema/variable">

  <md:settings kv:key="settings">
    <kv:node kv:key="generic">
      <kv:value kv:key="executionMode" kv:value="simulation"/>
    </kv:node>
  </md:settings>

  <md:variables/>

  <md:device/>

  <md:utspecs/>

  <md:sdfs/>

  <md:sfcs/>

</md:model>
)");
}

// The project walk visits no platform; a host that lets one accept the writer marks the element with it.
TEST_F(ProjectFileTest, APlatformVisitMarksTheCurrentElementWithItsId) {
    const auto document = ProjectFile::createDocument();
    lumgen::XMLGenerator writer(document->getDocumentElement(), gen::session::SerializationIdSession::create());
    gen::build::Platform::create(XmlString("host-linux"), "/platforms/host-linux")->acceptGenerator(writer);
    EXPECT_EQ(util::DOMUtil::getAttribute(document->getDocumentElement(), "md:platform"), XmlString("host-linux"));
}

TEST_F(ProjectFileTest, DeviceInstancesAreWrittenWithAllFourContainers) {
    const auto project = Project::create();
    const auto robot = registry().getByXmlId(XmlString(testDeviceId))->createDeviceInstance(project.get(), "Bot");
    project->addDeviceInstance(robot);

    // A dynamic input of a template type whose current choice has an initial value, and one
    // whose current choice has none.
    const auto makeTemplate = [] {
        auto choice = std::static_pointer_cast<model::TypeTemplate>(model::TypeTemplate::create("T"));
        choice->addSpecialization(listedId("float"));
        choice->addSpecialization(listedId("int32"));
        choice->setCurrentSpecializationId(listedId("int32"));
        return choice;
    };
    const auto withValue = makeTemplate();
    auto valued = model::VariableType::create(withValue, "valued");
    valued->setInitialValue(listedType("float"), "0.5");
    valued->setInitialValue(listedType("int32"), "3");
    robot->reinsertDynamicVariable(model::Variable::create(valued, withValue, model::VariableType::ReadWrite),
                                   device::model::DeviceInstance::Input);
    const auto withoutValue = makeTemplate();
    auto bare = model::VariableType::create(withoutValue, "bare");
    bare->setInitialValue(listedType("float"), "0.5");
    bare->setAccessMode(model::VariableType::ReadOnly);
    bare->setHidden(true);
    robot->reinsertDynamicVariable(model::Variable::create(bare, withoutValue, model::VariableType::ReadWrite),
                                   device::model::DeviceInstance::Input);
    robot->addDynamicVariable("lamp", "bool", device::model::DeviceInstance::Output);
    robot->writeConfigVariable("period", orvek::core::variant::Variant(40));

    // A GUI name of 60 code units is cut to 50; a surrogate pair across the cut goes as a whole.
    const std::string longName = std::string(49, 'n') + "\xF0\x9F\x98\x80" + std::string(9, 'm');
    robot->addDynamicActorVariant("Long", "Orvek GmbH Sum", false, true, "", XmlString(longName), 0, nullptr);
    robot->addDynamicActorVariant("Cut", "Orvek GmbH Sum", false, true, "", XmlString(std::string(60, 'c')), 0,
                                  nullptr);
    // No GUI information and no attributes: neither element is written.
    robot->addDynamicActorVariant(sdf::ActorVariantDescriptor::create(nullptr, robot.get(), "Bare",
                                                                      actorTypeId("Orvek GmbH Gain"), {}, {}, nullptr),
                                  nullptr);

    const auto document = ProjectFile::createDocument();
    lumgen::XMLGenerator writer(document->getDocumentElement(), gen::session::SerializationIdSession::create());
    project->acceptGenerator(writer);
    // Specialisations in ascending type id order: int32 is listed before float.
    const std::string written = util::XmlSerializer().saveToString(document.get());
    const std::size_t start = written.find("  <md:device>");
    const std::string devices = written.substr(start, written.find("</md:device>") + 13 - start);
    // A unit offered with a GUI name and the attributes that offering gives it.
    const auto offered = [](const std::string& name, const std::string& guiName) {
        return "        <md:unit dev:name=\"" + name + R"(" dev:type="Orvek GmbH Sum">
          <dev:guiinfo>
            <dev:description>
              <dev:name>)" + guiName + R"(</dev:name>
            </dev:description>
          </dev:guiinfo>
          <dev:attributes>
            <kv:value kv:key="display-name" kv:value="false"/>
            <kv:value kv:key="allow-rename" kv:value="true"/>
          </dev:attributes>
        </md:unit>
)";
    };
    const std::string expected = R"(  <md:device>
    <md:instance md:deviceType="Orvek GmbH Test Device" md:instanceName="Bot">
      <md:dynamicInputs>
        <md:input var:type="int32" var:varname="valued">
          <var:default var:val="3">
            <var:specialization var:type="int32"/>
            <var:specialization var:type="float"/>
          </var:default>
          <var:access>read-write</var:access>
          <var:visibility>visible</var:visibility>
        </md:input>
        <md:input var:type="int32" var:varname="bare">
          <var:access>read-only</var:access>
          <var:visibility>hidden</var:visibility>
        </md:input>
      </md:dynamicInputs>
      <md:dynamicOutputs>
        <md:output var:type="bool" var:varname="lamp">
          <var:default var:val="false"/>
          <var:access>read-write</var:access>
          <var:visibility>visible</var:visibility>
        </md:output>
      </md:dynamicOutputs>
      <md:configVarExprs>
        <md:varExpr md:value="40" md:varname="period"/>
      </md:configVarExprs>
      <md:dynamicUnits>
        <md:unit dev:name="Bare" dev:type="Orvek GmbH Gain"/>
)" + offered("Cut", std::string(50, 'c')) + offered("Long", std::string(49, 'n')) + R"(      </md:dynamicUnits>
    </md:instance>
  </md:device>
)";
    EXPECT_EQ(devices, expected);
}

// A save writes the programs' units and edges straight as text: the file holds the bytes that the
// document of the whole project gives, whatever the names hold, and where only the XML library can
// write a name the document is written (or refused) as it would be.
TEST_F(ProjectFileTest, ASavedFileHoldsTheBytesOfTheProjectsDocument) {
    const std::vector<std::pair<const char*, std::u16string>> names = {
        {"plain", u"add"},
        {"references", u"a & b <c> \"q\" 'x'"},
        {"breaks and tabs", u"tab\tline\nreturn\r"},
        {"beyond ASCII", u"\u00e9t\u00e9 \u20ac \U0001F600"},
        {"a NUL, which ends the name in the document", std::u16string(u"cut\0here", 8)},
        {"a control character", u"bell\u0007"},
        {"an unpaired surrogate", std::u16string(1, static_cast<char16_t>(0xD800))},
    };
    for (const auto& [what, name] : names) {
        SCOPED_TRACE(what);
        const auto project = ProjectFile::load(projectFixture("robot.tbp2").string());
        const auto& program = dynamic_cast<const sdf::Model&>(*Project::sdfModelFromIterator(project->getSDFModelsBegin()));
        (*program.getSDFGraph()->getGraph().vertices().begin())->bundle.actor->setName(XmlString(name));

        const auto saved = file("saved.tbp2");
        const std::string failure = failureOf([&] { ProjectFile::save(project, saved.string()); });
        const auto document = ProjectFile::createDocument();
        lumgen::XMLGenerator writer(document->getDocumentElement(), gen::session::SerializationIdSession::create());
        project->acceptGenerator(writer);
        const auto written = file("document.tbp2");
        const std::string documentFailure = failureOf([&] { ProjectFile::writeDocument(*document, written.string()); });
        EXPECT_EQ(failure.empty(), documentFailure.empty()) << failure << documentFailure;
        if (failure.empty() && documentFailure.empty()) {
            EXPECT_EQ(readBytes(saved), readBytes(written));
        }
    }
}

} // namespace
} // namespace test
} // namespace lumgen
