// The data-flow program: rescheduling after edits and its notifications, a failed reschedule
// keeping the old schedule, names and protection; reading md:sdf (values, properties, chosen types,
// the exact errors) and writing it back so that it reads again to the same program.

#include <common/Threads.h>
#include <common/Xml.h>
#include <units/UnitTestSupport.h>

#include <engine/gen/sdf/XMLGenerator.h>
#include <engine/gen/session/SerializationIdSession.h>
#include <engine/model/Exceptions.h>
#include <engine/model/TypeRegistry.h>
#include <engine/sdf/SDFScheduleNode.h>
#include <engine/sdf/SDFScheduler.h>
#include <engine/sdf/gen/ActiveActorTypeSpecializationGenerator.h>
#include <engine/sdf/gen/session/ActorTypeSpecializationSession.h>

#include <lumutil/DOMUtil.h>
#include <lumutil/XmlSerializer.h>

#include <xercesc/dom/DOM.hpp>

namespace {

using lumgen::sdf::Actor;
using lumgen::sdf::Model;
using lumgen::sdf::SDFGraph;
using lumgen::sdf::SDFScheduleNode;
using lumgen::gen::session::SerializationIdSession;
using lumgen::test::linesAt;
using lumgen::test::messageOf;
using lumgen::test::Recorder;
using lumutil::Log;
using orvek::core::variant::Variant;
using util::DOMUtil;
using util::XmlString;
namespace roles = lumgen::observer;

lumgen::model::TypeId typeId(const char* name) {
    return lumgen::model::TypeRegistry::singleton().getType(XmlString(name))->getId(false);
}

// Returns the schedule node carried in a notification's payload, or null when the payload holds
// some other type, so a ScheduleChanged notification can be compared by pointer with the program's
// current schedule.
std::shared_ptr<SDFScheduleNode> payloadSchedule(const lumgen::test::Notification& notification) {
    const auto* held = notification.payload.get<std::shared_ptr<SDFScheduleNode>>();
    return held ? *held : nullptr;
}

/// The programs' units and specialisations written as a project writer does it: the specialisations
/// in use into md:utspecs, the programs into md:sdfs, with one id session; the document as text.
std::string writeProject(const std::vector<std::shared_ptr<Model>>& programs) {
    // The skeleton already holds the empty md:utspecs and md:sdfs containers, and the two writers
    // below append under them.
    lumgen::test::XmlDocument document(
        "<md:model xmlns:md=\"http://vanview.invalid/schema/model\"><md:utspecs/><md:sdfs/></md:model>");
    auto* utspecs = DOMUtil::getUniqueChildElementByName(document.root(), "md:utspecs", true);
    auto* sdfs = DOMUtil::getUniqueChildElementByName(document.root(), "md:sdfs", true);
    // The same id session goes to both writers. Reading gives each program a fresh session instead
    // (see read).
    const auto session = SerializationIdSession::create();
    // A single collector is shared by one generator per program, so it gathers the specialisations
    // in use across all programs before anything is written.
    const auto collector = lumgen::sdf::gen::session::ActorTypeSpecializationSession::create();
    for (const auto& program : programs) {
        lumgen::sdf::ActiveActorTypeSpecializationGenerator collect(collector);
        program->acceptGenerator(collect);
    }
    lumgen::sdf::XMLGenerator specializationWriter(utspecs, session);
    // The key is not used. Each collected entry's specialisation writes itself under md:utspecs,
    // and this happens before any program is written through the same session.
    for (const auto& [key, entry] : *collector)
        entry.specialization->acceptGenerator(specializationWriter);
    lumgen::sdf::XMLGenerator programWriter(sdfs, session);
    for (const auto& program : programs)
        program->acceptGenerator(programWriter);
    // The whole owner document is serialised, not just the root element.
    // AWrittenProgramReadsBackToTheSameProgram compares two of these texts character for
    // character.
    return util::XmlSerializer().saveToString(document.root()->getOwnerDocument());
}

// Builds on UnitFixture's project, device instance, program, graph, log and variant lookup, and
// adds the two unit variants the tests place.
class ModelTest : public lumgen::test::UnitFixture {
protected:
    void SetUp() override {
        UnitFixture::SetUp();
        // Variants are looked up by variant name and actor type name. The read documents use the
        // same names as md:variantName and md:type.
        sum = variant("Sum", "Orvek GmbH Sum");
        choice = variant("Choice", "Orvek GmbH Float Or Bool");
    }

    // Places a unit of the given variant, under the given name, on the fixture's device instance
    // in the current program.
    std::shared_ptr<Actor> add(const std::string& name, const std::shared_ptr<lumgen::sdf::ActorVariantDescriptor>& v) {
        return lumgen::test::place(*program, *instance, v, name);
    }

    /// Reads the first md:sdf of the document text into the project (with a fresh id session).
    std::shared_ptr<Model> read(const std::string& text) {
        lumgen::test::XmlDocument document(text);
        auto* sdfs = DOMUtil::getUniqueChildElementByName(document.root(), "md:sdfs", true);
        // The model is built straight from the md:sdf element into the current project. A new id
        // session on each call keeps ids from earlier reads or writes from carrying over.
        return Model::create(project.get(), DOMUtil::getUniqueChildElementByName(sdfs, "md:sdf", true),
                             SerializationIdSession::create());
    }

    /// A new project with the device "Box" offering the same variants.
    void freshProject() {
        // The previous project is kept in projects, so it and its programs stay alive until the
        // fixture is torn down.
        projects.push_back(project);
        project = lumgen::model::Project::create();
        // The instance must be named "Box", because every md:unit in the test documents names its
        // device by md:deviceInstanceName="Box".
        instance = lumgen::test::memoryType("Box", true)->createDeviceInstance(project.get(), "Box");
        project->addDeviceInstance(instance);
        program = lumgen::test::addProgram(*project, "main");
        graph = program->getSDFGraph();
        // Looked up again after the project is replaced, so that sum and choice belong to the new
        // project.
        sum = variant("Sum", "Orvek GmbH Sum");
        choice = variant("Choice", "Orvek GmbH Float Or Bool");
    }

    std::shared_ptr<lumgen::sdf::ActorVariantDescriptor> sum;
    std::shared_ptr<lumgen::sdf::ActorVariantDescriptor> choice;
    // Projects replaced by freshProject, held until teardown.
    std::vector<std::shared_ptr<lumgen::model::Project>> projects;
};

TEST_F(ModelTest, EditsRescheduleAndAFailedRescheduleKeepsTheOldSchedule) {
    EXPECT_TRUE(program->isEmpty());
    // Records every notification the program sends, in order. roles() lists just their roles.
    Recorder onProgram;
    program->registerObserver(&onProgram);

    // Adding the first unit sends four notifications in order: name registration, two program
    // changes and a schedule change.
    const auto a = add("a", sum);
    EXPECT_FALSE(program->isEmpty()) << "the first unit is scheduled at once";
    EXPECT_EQ(onProgram.roles(), (std::vector<int>{roles::ActorNameRegistered, roles::ProgramChanged,
                                                   roles::ProgramChanged, roles::ScheduleChanged}));
    // The payload is the very schedule object the program now holds, compared by pointer.
    EXPECT_EQ(payloadSchedule(onProgram.received.back()), program->getSchedule());
    EXPECT_EQ(linesAt(log, Log::Note).back(), "Re-scheduling \"main\"");

    const auto b = add("b", sum);
    // The trailing arguments are production, consumption and delay. Here a makes 2 tokens per
    // firing and b takes 1, so b fires twice for each firing of a, and the second child's count is
    // 2.
    graph->addEdge(a, b, a->getOutConnector("sum"), b->getInConnector("a"), 2, 1, 0);
    const auto consistent = program->getSchedule();
    ASSERT_EQ(consistent->getChildren().size(), 2u);
    EXPECT_EQ(consistent->getChildren()[1]->getCount(), 2u);

    // A cycle without delay: the error is logged, 18 and 23 still go out, 23 with the old schedule.
    onProgram.received.clear();
    // The rates of the two edges balance: b produces 1 per firing for a, which consumes 2, so a
    // fires once and b twice. With delay 0 neither unit has tokens to fire first, and rescheduling
    // fails.
    const auto back = graph->addEdge(b, a, b->getOutConnector("sum"), a->getInConnector("a"), 1, 2, 0);
    // The failed reschedule leaves the earlier schedule object in place.
    EXPECT_EQ(program->getSchedule(), consistent);
    EXPECT_EQ(linesAt(log, Log::Error),
              std::vector<std::string>{"Re-scheduling \"main\" failed: The graph is inconsistent."});
    ASSERT_EQ(onProgram.roles(), (std::vector<int>{roles::ProgramChanged, roles::ScheduleChanged}));
    EXPECT_EQ(payloadSchedule(onProgram.received[1]), consistent);

    // A delay mends it: the program re-sends 22 with the graph as source after rescheduling.
    onProgram.received.clear();
    // Two initial tokens on the back edge let a fire first. a consumes both and puts 2 on the edge
    // to b, and b's two firings put 2 back, so a new schedule is built.
    graph->setDelay(graph->getEdge(back), 2);
    EXPECT_NE(program->getSchedule(), consistent);
    // The reschedule notifications come before the delay change, which the program passes on with
    // the graph as its source and the edge id as its payload.
    ASSERT_EQ(onProgram.roles(),
              (std::vector<int>{roles::ProgramChanged, roles::ScheduleChanged, roles::EdgeDelayChanged}));
    EXPECT_EQ(onProgram.received[2].source, graph.get());
    EXPECT_EQ(*onProgram.received[2].payload.get<SDFGraph::EdgeId>(), back);

    // Inside an update nothing is scheduled until the outermost end.
    onProgram.received.clear();
    // Updates nest. Only the endUpdate that brings the nesting back to zero sends notifications
    // and reschedules, here once for the removed edge.
    program->beginUpdate();
    program->beginUpdate();
    graph->removeEdge(back);
    program->endUpdate(true);
    EXPECT_TRUE(onProgram.received.empty());
    program->endUpdate(true);
    EXPECT_EQ(onProgram.roles(), (std::vector<int>{roles::ProgramChanged, roles::ScheduleChanged}));
}

TEST_F(ModelTest, TypeChangesRenamesProtectionAndRunSessionsAreAnnounced) {
    const auto unit = add("u", choice);
    Recorder onProgram, onUnit;
    program->registerObserver(&onProgram);
    // This recorder is registered for ExecutionSessionChanged only, so it sees nothing from the
    // edits below.
    unit->registerObserver(roles::ExecutionSessionChanged, &onUnit);
    // Cleared so that the check on note lines below sees only what the type change logs.
    log.clear();

    // A connector type change: 18, no rescheduling.
    auto* typeTemplate = dynamic_cast<lumgen::model::TypeTemplate*>(unit->getInConnector("in")->getType().get());
    ASSERT_NE(typeTemplate, nullptr);
    typeTemplate->setCurrentSpecializationId(typeId("bool"));
    EXPECT_FALSE(onProgram.roles().empty());
    for (int role : onProgram.roles())
        EXPECT_EQ(role, roles::ProgramChanged);
    EXPECT_TRUE(linesAt(log, Log::Note).empty());

    onProgram.received.clear();
    lumgen::test::addProgram(*project, "other");
    // Another program already holds "other", so the first call ends at "other2". Setting "other2"
    // again does not clash with the program's own name. Each of the three calls sends NameChanged,
    // even when the name stays the same.
    program->setName("other");
    program->setName("other2");
    program->setName("other2");
    program->setProtection(lumgen::Protection_Hidden);
    ASSERT_EQ(onProgram.roles(), (std::vector<int>{roles::NameChanged, roles::NameChanged, roles::NameChanged,
                                                   roles::ProtectionChanged}));
    EXPECT_EQ(*onProgram.received[0].payload.get<std::string>(), "other2") << "made unique among the programs";
    EXPECT_EQ(*onProgram.received[2].payload.get<std::string>(), "other2") << "keeping its own name";
    EXPECT_EQ(*onProgram.received[3].payload.get<lumgen::Protection_t>(), lumgen::Protection_Hidden);
    EXPECT_EQ(program->protection(), lumgen::Protection_Hidden);

    // The project announces a run's session on its programs, which pass it on to their units.
    roles::Observable execution;
    execution.registerObserver(roles::ExecutionSessionChanged, project.get());
    // The session is an arbitrary shared pointer, compared by pointer on arrival. The unit's
    // notification names the unit as its source, not the sending observable.
    const auto session = std::make_shared<int>(7);
    execution.notify(roles::ExecutionSessionChanged, &execution, Variant(session));
    ASSERT_EQ(onUnit.received.size(), 1u);
    EXPECT_EQ(onUnit.received[0].source, unit.get());
    EXPECT_EQ(*onUnit.received[0].payload.get<std::shared_ptr<int>>(), session);
}

TEST_F(ModelTest, TheRunsSessionReachesTheUnitsOnlyWhileNoEditorHoldsTheProgram) {
    using namespace std::chrono_literals;
    const auto unit = add("s", sum);
    ASSERT_TRUE(unit);
    // The recorder and the observable are held by shared pointers, so the worker can capture them
    // and they can be handed to abandon.
    auto onUnit = std::make_shared<Recorder>();
    unit->registerObserver(roles::ExecutionSessionChanged, onUnit.get());
    auto execution = std::make_shared<roles::Observable>();
    execution->registerObserver(roles::ExecutionSessionChanged, project.get());

    // The run's thread announces its session while an editor changes the program's graph.
    auto editor = std::make_shared<lumgen::model::Program::ScopedLock>();
    // While editor holds the program's exclusive lock, delivery of the session to the program's
    // units has to wait.
    program->getExclusiveLock(*editor);
    // The worker runs the lambda on its own thread. It captures execution by shared-pointer copy.
    auto run = std::make_shared<lumgen::test::Worker>([execution] {
        execution->notify(roles::ExecutionSessionChanged, execution.get(), Variant(std::make_shared<int>(7)));
    });
    // Not finishing within 100 ms shows that delivery is blocked by the held lock.
    EXPECT_FALSE(run->finishedWithin(100ms)) << "the units were reached while the graph was being edited";
    // Destroying the ScopedLock releases the lock and lets the run's notification through.
    editor.reset();
    const bool finished = run->finishedWithin(5s);
    // If the thread is still blocked after 5 s, everything it may still reach goes to abandon
    // before the assertion ends the test.
    if (!finished)
        lumgen::test::abandon({project, program, graph, instance, unit, onUnit, execution, run});
    ASSERT_TRUE(finished);
    // The session arrives exactly once, after the lock is released.
    EXPECT_EQ(onUnit->received.size(), 1u);
}

TEST_F(ModelTest, AWrittenProgramReadsBackToTheSameProgram) {
    const auto s1 = add("s1", sum);
    const auto f = add("f", choice);
    const auto s2 = add("s2", sum);
    const auto g = add("g", choice);
    ASSERT_TRUE(s1 && f && s2 && g);
    graph->addEdge(s1, f, s1->getOutConnector("sum"), f->getInConnector("in"), 2, 1, 0);
    // Production 1, consumption 2, delay 3. With the first edge's 2 to 1, s1 fires once, f twice
    // and s2 once; g is connected to nothing.
    graph->addEdge(f, s2, f->getOutConnector("out"), s2->getInConnector("a"), 1, 2, 3);
    // The reference dynamic_cast throws std::bad_cast if the type is not a template. Bool is
    // chosen before true is written to g's input.
    dynamic_cast<lumgen::model::TypeTemplate&>(*g->getInConnector("in")->getType())
        .setCurrentSpecializationId(typeId("bool"));
    g->getInConnector("in")->write(Variant(true));
    s1->getInConnector("a")->write(Variant(2.5f));
    // Each of these settings, and the value above, is checked again after reading.
    s1->getInConnector("b")->getInfo()->setVisible(false);
    s2->getInConnector("a")->setProperty("debug", Variant(false));
    s1->getStateVariable("total")->setProperty("debug", Variant(false));
    s1->getStateVariable("total")->write(Variant(6.5f));
    s1->getOutConnector("sum")->getInfo()->setVisible(false);
    // Locked is written as md:protected="1", as checked below.
    program->setProtection(lumgen::Protection_Locked);

    const std::string written = writeProject({program});
    EXPECT_NE(written.find("md:protected=\"1\""), std::string::npos);
    // The chosen type shows up in the written specialisation as md:curr="bool" for template "A".
    EXPECT_NE(written.find("<md:spec md:curr=\"bool\" md:type=\"A\"/>"), std::string::npos) << written;

    // Cleared so that the warning check at the end covers only the reading.
    log.clear();
    const auto loaded = read(written);
    EXPECT_EQ(loaded->getName(), XmlString("main"));
    EXPECT_EQ(loaded->protection(), lumgen::Protection_Locked);
    const auto& loadedGraph = *loaded->getSDFGraph();
    ASSERT_EQ(loadedGraph.getGraph().numVertices(), 4u);
    ASSERT_EQ(loadedGraph.getGraph().numEdges(), 2u);
    const auto ls1 = loadedGraph.getActorByName("s1");
    const auto lg = loadedGraph.getActorByName("g");
    ASSERT_TRUE(ls1 && lg);
    // On reading, the unit is bound to the same device instance, found by its name "Box".
    EXPECT_EQ(ls1->getDeviceInstance(), instance.get());
    EXPECT_EQ(ls1->getActorVariant()->getName(), XmlString("Sum"));
    EXPECT_FLOAT_EQ(ls1->getInConnector("a")->read().toFloat(), 2.5f);
    EXPECT_FALSE(ls1->getInConnector("b")->getInfo()->visible());
    EXPECT_FALSE(ls1->getOutConnector("sum")->getInfo()->visible());
    EXPECT_FALSE(ls1->getStateVariable("total")->getProperty("debug").toBool());
    EXPECT_FLOAT_EQ(ls1->getStateVariable("total")->read().toFloat(), 6.5f) << "a unit's settings are kept";
    EXPECT_FALSE(loadedGraph.getActorByName("s2")->getInConnector("a")->getProperty("debug").toBool());
    EXPECT_EQ(lg->getInConnector("in")->getType()->getXmlId(false), XmlString("bool"));
    EXPECT_EQ(lg->getOutConnector("out")->getType()->getXmlId(false), XmlString("bool"));
    EXPECT_TRUE(lg->getInConnector("in")->read().toBool());
    // The second edge in iteration order is taken to be f→s2, the one written with rates 1, 2 and
    // delay 3.
    const auto second = *std::next(loadedGraph.getGraph().edges().begin());
    EXPECT_EQ(loadedGraph.getProduction(second), 1u);
    EXPECT_EQ(loadedGraph.getConsumption(second), 2u);
    EXPECT_EQ(loadedGraph.getDelay(second), 3u);
    EXPECT_EQ(loadedGraph.getEdgeInConnector(second)->getActor()->getName(), XmlString("s2"));
    ASSERT_FALSE(loaded->isEmpty()) << "scheduled once at the end of reading";
    // All four units, including the unconnected g, appear in the schedule built once reading ends.
    EXPECT_EQ(loaded->getSchedule()->getChildren().size(), 4u);
    EXPECT_EQ(linesAt(log, Log::Warning), std::vector<std::string>{});

    // Units, edges, ids, values, properties and specialisations: written again, the same text.
    EXPECT_EQ(writeProject({loaded}), written);
}

TEST_F(ModelTest, TheWriterNumbersEdgesAcrossProgramsAndWritesEmptyContainersNowhere) {
    const auto a = add("a", sum);
    const auto b = add("b", sum);
    // Without rates the edge is written with production 1, consumption 1 and delay 0, as the
    // expected lines show.
    graph->addEdge(a, b, a->getOutConnector("sum"), b->getInConnector("a"));
    const auto other = lumgen::test::addProgram(*project, "Other Program");
    // The Sum variant bound to the other program is used for its two units, named "a" and "a2".
    const auto c = lumgen::test::place(*other, *instance, lumgen::test::boundVariant(*instance, *other, "Sum"), "a");
    const auto d = lumgen::test::place(*other, *instance, lumgen::test::boundVariant(*instance, *other, "Sum"), "a2");
    other->getSDFGraph()->addEdge(c, d, c->getOutConnector("sum"), d->getInConnector("b"));
    // A program with no units and no edges. It is written with empty md:units and md:edges
    // elements.
    const auto empty = lumgen::test::addProgram(*project, "empty");

    // Edge ids run on across programs (edge_1, edge_2). Ids made from names are lowercased with
    // spaces as underscores: "Other Program" becomes sdfmodel_other_program, and "Orvek GmbH Sum"
    // becomes orvek_gmbh_sum.
    const std::string written = writeProject({program, other, empty});
    for (const char* expected :
         {"<md:edge md:cons=\"1\" md:delay=\"0\" md:id=\"edge_1\" md:prod=\"1\">",
          "<md:edge md:cons=\"1\" md:delay=\"0\" md:id=\"edge_2\" md:prod=\"1\">",
          "<md:from md:con=\"sum\" md:unit=\"actor_a\"/>", "<md:to md:con=\"a\" md:unit=\"actor_b\"/>",
          // The unit counter runs on across programs: "a" again is actor_a2, so "a2" is actor_a23.
          "<md:from md:con=\"sum\" md:unit=\"actor_a2\"/>", "<md:to md:con=\"b\" md:unit=\"actor_a23\"/>",
          "md:id=\"sdfmodel_other_program\"", "<md:sdf md:id=\"sdfmodel_empty\" md:name=\"empty\">",
          "<md:units/>", "<md:edges/>", "<md:utspec md:id=\"orvek_gmbh_sum\"/>"})
        EXPECT_NE(written.find(expected), std::string::npos) << expected << "\n" << written;
    // No program here is protected, so no md:protected attribute is written. No unit has output
    // settings to write, so no empty md:outVarExprs appears.
    EXPECT_EQ(written.find("md:protected"), std::string::npos);
    EXPECT_EQ(written.find("<md:outVarExprs/>"), std::string::npos);
}

// ---- reading: values and properties, and the errors ----

const char* const document = R"(<md:model xmlns:md="urn:model">
  <md:utspecs>
    <md:utspec md:id="ats_sum"/>
    <md:utspec md:id="ats_bool"><md:spec md:type="A" md:curr="bool"/></md:utspec>
  </md:utspecs>
  <md:sdfs>
    <md:sdf md:name="loaded" md:id="Loaded_Program">
      <md:units>
        <md:unit md:id="Src" md:type="Orvek GmbH Sum" md:name="src" md:deviceInstanceName="Box" md:variantName="Sum" md:utspec="ats_sum">
          <md:stateVarExprs>
            <md:varExpr md:value="7" md:varname="total"><md:varProperty md:name="debug" md:value="0"/></md:varExpr>
            <md:varExpr md:value="2" md:varname="lost"/>
          </md:stateVarExprs>
          <md:inVarExprs>
            <md:varExpr md:value="1.5" md:varname="a"><md:varProperty md:name="visible" md:value="0"/><md:varProperty md:name="visible" md:value="1"/></md:varExpr>
            <md:varExpr md:value="4" md:varname="a"/>
            <md:varExpr md:value="9" md:varname="gone"/>
            <md:varExpr md:varname="b"><md:varProperty md:name="visible" md:value="no"/><md:varProperty md:name="debug" md:value="false"/></md:varExpr>
          </md:inVarExprs>
          <md:outVarExprs>
            <md:varExpr md:value="3" md:varname="sum"><md:varProperty md:name="visible" md:value="false"/></md:varExpr>
            <md:varExpr md:varname="ghost"><md:varProperty md:name="visible" md:value="false"/></md:varExpr>
          </md:outVarExprs>
        </md:unit>
        <md:unit md:id="Sink" md:type="Orvek GmbH Sum" md:name="sink" md:deviceInstanceName="Box" md:variantName="Sum" md:utspec="ats_sum">
          <md:inVarExprs>
            <md:varExpr md:varname="a"><md:varProperty md:name="visible" md:value="false"/></md:varExpr>
            <md:varExpr md:varname="b"><md:varProperty md:name="visible" md:value=""/></md:varExpr>
          </md:inVarExprs>
        </md:unit>
        <md:unit md:id="Pick" md:type="Orvek GmbH Float Or Bool" md:name="pick" md:deviceInstanceName="Box" md:variantName="Choice" md:utspec="ats_bool">
          <md:inVarExprs><md:varExpr md:value="true" md:varname="in"/></md:inVarExprs>
        </md:unit>
        <md:unit md:id="Plain" md:type="Orvek GmbH Sum" md:name="plain" md:deviceInstanceName="Box" md:variantName="Sum">
          <md:inVarExprs><md:varExpr md:value="5" md:varname="a"/></md:inVarExprs>
        </md:unit>
      </md:units>
      <md:edges>
        <md:edge md:id="E1" md:prod="2" md:cons="1" md:delay="0">
          <md:from md:unit="src" md:con="sum"/>
          <md:to md:unit="SINK" md:con="a"/>
        </md:edge>
      </md:edges>
    </md:sdf>
  </md:sdfs>
</md:model>)";

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // Only the first occurrence is replaced. A missing pattern fails the current test, but the
    // text is returned unchanged so the test can go on.
    const auto at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos)
        text.replace(at, from.size(), to);
    return text;
}

TEST_F(ModelTest, ReadingAppliesValuesPropertiesAndChosenTypes) {
    log.clear();
    const auto loaded = read(document);
    EXPECT_EQ(loaded->getName(), XmlString("loaded"));
    EXPECT_EQ(loaded->protection(), lumgen::Protection_None);
    const auto& loadedGraph = *loaded->getSDFGraph();
    const auto src = loadedGraph.getActorByName("src");
    const auto sink = loadedGraph.getActorByName("sink");
    const auto pick = loadedGraph.getActorByName("pick");
    const auto plain = loadedGraph.getActorByName("plain");
    ASSERT_TRUE(src && sink && pick && plain);

    // src lists "a" twice, first with 1.5 and then with 4, and 4 is read. Of the first entry's two
    // visible properties, the first one (0) takes effect.
    EXPECT_FLOAT_EQ(src->getInConnector("a")->read().toFloat(), 4.0f) << "the later value wins";
    EXPECT_FALSE(src->getInConnector("a")->getInfo()->visible()) << "the first property wins";
    EXPECT_TRUE(src->getInConnector("b")->getInfo()->visible()) << "\"no\" reads as true";
    EXPECT_FALSE(src->getInConnector("b")->getProperty("debug").toBool());
    EXPECT_FALSE(sink->getInConnector("a")->getInfo()->visible());
    EXPECT_TRUE(sink->getInConnector("b")->getInfo()->visible()) << "the empty text reads as true";
    EXPECT_FALSE(src->getOutConnector("sum")->getInfo()->visible());
    EXPECT_FALSE(src->getStateVariable("total")->getProperty("debug").toBool());
    // The text "7" is read into the float state variable as 7.0.
    EXPECT_EQ(src->getStateVariable("total")->read().toFloat(), 7.0f) << "a state variable's value is applied";
    EXPECT_EQ(pick->getInConnector("in")->getType()->getXmlId(false), XmlString("bool"));
    EXPECT_TRUE(pick->getInConnector("in")->read().toBool());
    // The plain unit has no md:utspec, and its value 5 for "a" is not applied.
    EXPECT_NE(plain->getInConnector("a")->read().toFloat(), 5.0f) << "no md:utspec: nothing applied";
    ASSERT_EQ(loadedGraph.getGraph().numEdges(), 1u);
    EXPECT_EQ(loadedGraph.getProduction(*loadedGraph.getGraph().edges().begin()), 2u);

    // Unknown names are warned about inputs first, then outputs, then state variables, not in
    // document order. The three conversion warnings come from src's "b" and sink's "a" and "b".
    // The unknown "ghost" gives only its own warning.
    EXPECT_EQ(linesAt(log, Log::Warning),
              (std::vector<std::string>{
                  "Input connector \"gone\" not defined for actor \"src\" (actor type \"Orvek GmbH Sum\"). The "
                  "connector's value and properties will probably not be initialized as expected. Maybe the interface "
                  "of the actor type has recently changed?",
                  "Output connector \"ghost\" not defined for actor \"src\" (actor type \"Orvek GmbH Sum\"). The "
                  "connector's properties will probably not be initialized as expected. Maybe the interface of the "
                  "actor type has recently changed?",
                  "State variable \"lost\" not defined for actor \"src\" (actor type \"Orvek GmbH Sum\"). The "
                  "variable's value and properties will probably not be initialized as expected. Maybe the interface "
                  "of the actor type has recently changed?",
                  // Entries without md:value read as the empty text, which no float is made of.
                  "Unable to convert value \"\" to type \"float\"!", "Unable to convert value \"\" to type \"float\"!",
                  "Unable to convert value \"\" to type \"float\"!"}));

    // md:protected="2" reads as Protection_Hidden. The program's id is replaced at the same time.
    const auto hidden = read(replaced(document, "md:id=\"Loaded_Program\"", "md:id=\"H\" md:protected=\"2\""));
    EXPECT_EQ(hidden->protection(), lumgen::Protection_Hidden);
}

// One broken variant of the document: name for the trace, from and to for replaced, the exception
// text expected, and the error line expected in the log.
struct BadCase {
    const char* name;
    const char* from;
    const char* to;
    const char* message;
    const char* logged; ///< the error line logged before, or empty
};

const BadCase badCases[] = {
    {"unknown unit type", "md:type=\"Orvek GmbH Float Or Bool\"", "md:type=\"Orvek GmbH Nothing\"",
     "Actor type \"Orvek GmbH Nothing\" could not be found!", ""},
    {"variant not offered", "md:variantName=\"Choice\"", "md:variantName=\"Gone\"",
     "Could not add unit with name pick (unable to resolve variant ID)", ""},
    {"device not offering it", "md:deviceInstanceName=\"Box\" md:variantName=\"Choice\"",
     "md:deviceInstanceName=\"Crate\" md:variantName=\"Choice\"",
     "Could not add unit with name pick (unable to resolve variant ID)", ""},
    {"specialisation missing", "md:utspec=\"ats_bool\"", "md:utspec=\"ats_none\"",
     "Could not resolve specialization ID ats_none", ""},
    {"chosen type out of the template's set", "md:curr=\"bool\"", "md:curr=\"int32\"",
     "Unsupported specialization # requested for type template \"A\" (default type is \"float\")!",
     "Error applying actor type specialization \"ats_bool\" to actor \"pick\" of type \"Orvek GmbH Float Or "
     "Bool\"!"},
    {"no output of that name", "md:con=\"sum\"", "md:con=\"nope\"",
     "Unable to determine edge origin for edge \"E1\": actor \"src\" has no output connector named \"nope\"!", ""},
    {"no input of that name", "md:con=\"a\"", "md:con=\"nope\"",
     "Unable to determine edge destination for \"E1\": actor \"sink\" has no input connector named \"nope\"!", ""},
    {"unknown unit id", "md:unit=\"SINK\"", "md:unit=\"ghost\"",
     "Unable to determine edge destination for \"E1\": no actor with ID \"ghost\" has been read!", ""},
    {"rate of 0", "md:prod=\"2\"", "md:prod=\"0\"",
     "Data-flow program \"loaded\": The edge \"E1\" from actor \"src\", connector \"sum\" to actor \"sink\", "
     "connector \"a\" has a production rate of 0; rates must be at least 1.",
     "Error adding edge \"E1\"!"},
};

TEST_F(ModelTest, BadElementsFailTheLoadWithTheirMessages) {
    for (const BadCase& bad : badCases) {
        SCOPED_TRACE(bad.name);
        // Each load into a project of its own: the copies of unit variants that devices bind to a
        // program are kept by program address, which a failed program may pass on to the next.
        freshProject();
        log.clear();
        std::string message;
        try {
            // The result is discarded, because only the exception matters. If nothing is thrown,
            // message stays empty and the comparison fails.
            read(replaced(document, bad.from, bad.to));
        } catch (const util::Exception& error) {
            message = error.what();
        }
        std::string expected = bad.message;
        // "#" stands for the numeric id of int32.
        const auto hash = expected.find('#');
        if (hash != std::string::npos)
            expected.replace(hash, 1, typeId("int32").toString());
        EXPECT_EQ(message, expected);
        const auto errors = linesAt(log, Log::Error);
        // The first character tells whether an error line is expected. An empty logged field means
        // no error line at all.
        EXPECT_EQ(errors, *bad.logged ? std::vector<std::string>{bad.logged} : std::vector<std::string>{});
    }

    // replaced renames only the first match, the opening md:units tag, so its closing tag no
    // longer matches. Any util::Exception with a non-empty message passes.
    EXPECT_FALSE(messageOf<util::Exception>([&] { read(replaced(document, "md:units>", "md:unitz>")); }).empty());
}

} // namespace
