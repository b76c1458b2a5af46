// The engine's delegate of a unit's editor-side plug-in: the callback it hands the plug-in in
// modelling mode, during a run and while the unit is out of its graph, and the histories it
// gathers for the plug-in's registered variables and hands over on flush.

#include <common/Threads.h>
#include <unitsessions/SessionTestSupport.h>

#include <engine/sdf/plugin/UnitDelegateImpl.h>
#include <engine/sim/session/ExecutionSession.h>
#include <engine/sim/session/VariableSession.h>

#include <plugin/gui/HistoryBundle.h>
#include <plugin/gui/UnitInterface.h>

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <string>
#include <vector>

namespace {

using lumgen::sdf::plugin::UnitDelegateImpl;
using lumgen::test::PlainSession;
using lumgen::test::Recorder;
using orvek::core::variant::Variant;
using plugin::gui::VariableKind;
namespace roles = lumgen::observer;
using RunPtr = std::shared_ptr<lumgen::sim::session::ExecutionSession>;

/// A run that holds the unit sessions it is given.
class FakeRun : public lumgen::sim::session::ExecutionSession {
public:
    static std::shared_ptr<FakeRun> create(const std::shared_ptr<lumgen::model::Project>& project) {
        return std::shared_ptr<FakeRun>(new FakeRun(project));
    }
    DeviceExecutionSessionPtr createDeviceExecutionSession(const DeviceInstancePtr&) override { return nullptr; }
    SDFSessionPtr createSDFSession(const ModelPtr&) override { return nullptr; }
    std::shared_ptr<lumgen::sdf::sim::session::ActorExecutionSession> getActorExecutionSession(
        const lumgen::sdf::Actor& actor) const override {
        const auto found = units.find(&actor);
        return found == units.end() ? nullptr : found->second;
    }

    std::map<const lumgen::sdf::Actor*, std::shared_ptr<lumgen::sdf::sim::session::ActorExecutionSession>> units;

private:
    explicit FakeRun(const std::shared_ptr<lumgen::model::Project>& project) : ExecutionSession(project) {}
};

/// A plug-in's widget: keeps what each update brought, as "kind name" -> the values as text ("-"
/// for an empty value), and which properties came along.
class Widget : public plugin::gui::UnitInterface {
public:
    using UnitInterface::UnitInterface;

    void update(const plugin::gui::UnitHistoryBundle& bundle) override {
        ++updates;
        values.clear();
        properties.clear();
        const std::pair<VariableKind, const char*> kinds[] = {
            {VariableKind::Input, "input"}, {VariableKind::Output, "output"}, {VariableKind::StateVariable, "state"}};
        for (const auto& [kind, label] : kinds) {
            for (const auto& [name, history] : bundle.histories(kind)) {
                std::string text;
                for (const Variant& value : *history)
                    text += (text.empty() ? "" : " ") + (value.isEmpty() ? std::string("-") : value.toString());
                values[std::string(label) + " " + name] = text;
            }
            for (const auto& entry : bundle.propertyHistories(kind))
                properties.push_back(std::string(label) + " " + entry.first);
        }
    }

    int updates = 0;
    std::map<std::string, std::string> values;
    std::vector<std::string> properties;
};

class UnitDelegateTest : public lumgen::test::SessionFixture {
protected:
    void SetUp() override {
        SessionFixture::SetUp();
        adder = unit("adder", "Orvek GmbH Sum");
        ASSERT_TRUE(adder);
    }

    plugin::simulation::UnitCallback* modelCallback() const { return adder.get(); }
    void announce(const RunPtr& run) { program->announceExecutionSession(Variant(run)); }

    std::shared_ptr<lumgen::sdf::Actor> adder;
};

TEST_F(UnitDelegateTest, InModellingModeChangesOfRegisteredVariablesReachThePluginAtOnce) {
    Recorder requests;
    adder->registerObserver(roles::ExecutionSessionRequested, &requests);
    UnitDelegateImpl delegate(adder);
    ASSERT_EQ(requests.received.size(), 1u);
    EXPECT_EQ(requests.received[0].source, adder.get());
    EXPECT_EQ(requests.received[0].payload.value<UnitDelegateImpl*>(), &delegate);
    EXPECT_EQ(delegate.getSimCallback(), modelCallback());
    EXPECT_FALSE(delegate.getExecutionSession());

    Widget widget(delegate);
    delegate.registerInput("a", 1);
    delegate.registerStateVariable("total", 1);
    adder->getInConnector("a")->write(Variant(2.5f));
    EXPECT_EQ(widget.updates, 1);
    EXPECT_EQ(widget.values, (std::map<std::string, std::string>{{"input a", "2.5"}}));
    EXPECT_EQ(widget.properties, std::vector<std::string>{"input a"});

    // An unregistered name is dropped, but the flush happens all the same.
    adder->getInConnector("b")->write(Variant(1.0f));
    EXPECT_EQ(widget.updates, 2);
    EXPECT_TRUE(widget.values.empty());

    adder->getStateVariable("total")->setProperty("debug", Variant(false));
    EXPECT_EQ(widget.updates, 3);
    EXPECT_EQ(widget.values.count("state total"), 1u);
    EXPECT_EQ(widget.properties, std::vector<std::string>{"state total"});

    // The widget's own access reaches the unit.
    EXPECT_EQ(widget.readInput("a").toFloat(), 2.5f);

    EXPECT_EQ(delegate.executionMode(), plugin::gui::ExecutionMode_Simulation);
    project->setExecutionMode(lumutil::ExecutionMode_Interpretation);
    EXPECT_EQ(delegate.executionMode(), plugin::gui::ExecutionMode_Interpretation);
}

TEST_F(UnitDelegateTest, WithoutPluginNothingIsGatheredButATypeChangeStillFlushes) {
    UnitDelegateImpl delegate(adder);
    delegate.registerInput("a", 1);
    adder->getInConnector("a")->write(Variant(2.5f));
    Widget widget(delegate);
    EXPECT_EQ(widget.updates, 0);
    adder->getInConnector("a")->notify(roles::TypeChanged, adder->getInConnector("a").get(), Variant());
    EXPECT_EQ(widget.updates, 1);
    EXPECT_TRUE(widget.values.empty()) << "the change before the widget came was not gathered";
}

TEST_F(UnitDelegateTest, DuringARunThePluginTalksToTheUnitsSessionAndGetsThePolledHistories) {
    UnitDelegateImpl delegate(adder);
    Widget widget(delegate);
    delegate.registerInput("a", 3);
    delegate.registerOutput("sum", 1);
    delegate.registerStateVariable("total", 1);
    adder->getInConnector("a")->write(Variant(1.5f));
    const int modelling = widget.updates;

    const auto run = FakeRun::create(project);
    const auto session = std::make_shared<PlainSession>(adder);
    run->units[adder.get()] = session;
    announce(run);
    EXPECT_EQ(delegate.getSimCallback(), session.get());
    EXPECT_EQ(delegate.getExecutionSession(), run);

    // The registered depth reaches the run's values; polled histories wait for the poll's end.
    for (float value : {1.0f, 2.0f, 3.0f, 4.0f})
        session->writeInput("a", Variant(value));
    session->writeOutput("sum", Variant(8.0f));
    session->pollHistory();
    EXPECT_EQ(widget.updates, modelling);
    run->pollHistory();
    EXPECT_EQ(widget.updates, modelling + 1);
    // The first poll also brings the state variable's starting value.
    const std::string total = adder->getStateVariable("total")->read().toString();
    EXPECT_EQ(widget.values,
              (std::map<std::string, std::string>{{"input a", "2 3 4"}, {"output sum", "8"}, {"state total", total}}));
    EXPECT_EQ(widget.readInput("a").toFloat(), 4.0f) << "the widget reads the run's value";

    // The run's last cycle, written after the last poll of the running run.
    session->writeInput("a", Variant(5.0f));
    session->writeOutput("sum", Variant(9.0f));

    // The run ends: the unit again, and the plug-in gets the model's inputs and state variables and the
    // output the run ended with at the ended run's last poll, whose own histories are not gathered.
    announce(nullptr);
    EXPECT_EQ(delegate.getSimCallback(), modelCallback());
    EXPECT_FALSE(delegate.getExecutionSession());
    EXPECT_EQ(widget.updates, modelling + 1);
    session->pollHistory();
    run->pollHistory();
    EXPECT_EQ(widget.updates, modelling + 2);
    const std::map<std::string, std::string> ended{{"input a", "1.5"}, {"output sum", "9"}, {"state total", total}};
    EXPECT_EQ(widget.values, ended);
    run->pollHistory();
    EXPECT_EQ(widget.updates, modelling + 3);
    EXPECT_TRUE(widget.values.empty()) << "nothing more was gathered";
    EXPECT_EQ(session.use_count(), 2) << "the delegate let the unit's session go";

    // A run that never wrote the output leaves it empty; the polls of an ended run are followed until the
    // next run comes.
    const auto next = FakeRun::create(project);
    const auto fresh = std::make_shared<PlainSession>(adder);
    next->units[adder.get()] = fresh;
    announce(next);
    announce(nullptr);
    next->pollHistory();
    EXPECT_EQ(widget.values,
              (std::map<std::string, std::string>{{"input a", "1.5"}, {"output sum", "-"}, {"state total", total}}));
    const int updates = widget.updates;
    announce(FakeRun::create(project));
    next->pollHistory();
    run->pollHistory();
    EXPECT_EQ(widget.updates, updates);
    announce(nullptr);
}

TEST_F(UnitDelegateTest, AUnitOutOfItsGraphLeavesThePluginWithoutCallbackUntilItReturns) {
    UnitDelegateImpl delegate(adder);
    graph->removeActor(adder);
    EXPECT_EQ(delegate.getSimCallback(), nullptr);
    graph->addActor(adder);
    EXPECT_EQ(delegate.getSimCallback(), modelCallback());

    // During a run: back in the graph, the unit asks for the run, which answers on the unit once
    // it has made the unit's session again.
    const auto run = FakeRun::create(project);
    const auto session = std::make_shared<PlainSession>(adder);
    run->units[adder.get()] = session;
    announce(run);
    ASSERT_EQ(delegate.getSimCallback(), session.get());
    graph->removeActor(adder);
    EXPECT_EQ(delegate.getSimCallback(), nullptr);
    EXPECT_FALSE(delegate.getExecutionSession());
    announce(run);
    EXPECT_EQ(delegate.getSimCallback(), nullptr) << "a unit out of its graph does not follow the run";

    Recorder requests;
    adder->registerObserver(roles::ExecutionSessionRequested, &requests);
    graph->addActor(adder);
    ASSERT_EQ(requests.received.size(), 1u);
    EXPECT_EQ(requests.received[0].payload.value<UnitDelegateImpl*>(), &delegate);
    adder->notify(roles::ExecutionSessionChanged, adder.get(), Variant(RunPtr(run)));
    EXPECT_EQ(delegate.getSimCallback(), session.get());
    announce(nullptr);
    EXPECT_EQ(delegate.getSimCallback(), modelCallback());
}

/// Called on the run's thread while the program announces the run to its units: says so.
class Witness : public lumgen::observer::Observer {
public:
    void on_notify(const roles::DataRole&, roles::Observable*, const Variant&) override { inside.raise(); }
    lumgen::test::Signal inside;
};

/// Registered at the unit before its delegate, so the unit calls it first. Once armed it starts the
/// run on another thread, announcing itself on the program and then on the program's units (the
/// returning one after the witness's), and waits until the run has reached the units.
class RunStarter : public lumgen::observer::Observer {
public:
    void on_notify(const roles::DataRole&, roles::Observable*, const Variant&) override {
        if (!armed.exchange(false))
            return;
        run = std::make_shared<lumgen::test::Worker>([program = program, session = session] {
            program->announceExecutionSession(Variant(session));
        });
        witness->inside.awaited(std::chrono::seconds(5));
    }

    std::atomic<bool> armed{false};
    std::shared_ptr<lumgen::sdf::Model> program;
    RunPtr session;
    std::shared_ptr<Witness> witness;
    std::shared_ptr<lumgen::test::Worker> run;
};

TEST_F(UnitDelegateTest, AUnitReturnsToItsGraphWhileARunAnnouncesItselfOnAnotherThread) {
    using namespace std::chrono_literals;
    const auto first = unit("first", "Orvek GmbH Sum");
    ASSERT_TRUE(first);
    auto witness = std::make_shared<Witness>();
    first->registerObserver(roles::ExecutionSessionChanged, witness.get());
    auto starter = std::make_shared<RunStarter>();
    starter->program = program;
    starter->session = FakeRun::create(project);
    starter->witness = witness;
    adder->registerObserver(roles::GraphElementAdded, starter.get());
    auto delegate = std::make_shared<UnitDelegateImpl>(adder);
    graph->removeActor(adder);

    starter->armed = true;
    auto edit = std::make_shared<lumgen::test::Worker>([graph = graph, adder = adder] { graph->addActor(adder); });
    const bool edited = edit->finishedWithin(5s);
    const bool announced = edited && starter->run && starter->run->finishedWithin(5s);
    if (!edited || !announced)
        lumgen::test::abandon({project, program, graph, adder, first, witness, starter, delegate, edit});
    ASSERT_TRUE(edited) << "the returning unit's delegate waits for the program held by the run";
    ASSERT_TRUE(announced) << "the run waits for the returning unit";
    EXPECT_EQ(delegate->getExecutionSession(), starter->session);
    EXPECT_EQ(delegate->getSimCallback(), modelCallback()) << "the run holds no session of the unit";
}

} // namespace

