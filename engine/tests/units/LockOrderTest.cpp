// A unit entering or leaving its graph while another thread holds the lock of the unit's device
// instance and reaches for the unit, as a run does when it registers at the instance (which
// registers at every unit below it). The unit's variant counts the unit's use at the instance
// during the unit's own notification; the two threads must not wait for each other. And the use
// counts read on a run's thread while units come and go (a race that the thread sanitizer build
// reports).

#include <common/Threads.h>
#include <units/UnitTestSupport.h>

#include <algorithm>
#include <atomic>
#include <string>

namespace {

using lumgen::sdf::Actor;
using lumgen::test::Recorder;
using lumgen::test::Signal;
using lumgen::test::Worker;
using orvek::core::variant::Variant;
using namespace std::chrono_literals;
namespace roles = lumgen::observer;

/// Called on the other thread inside a notification of the instance, so with the instance locked:
/// says so, then registers at the unit.
class Reacher : public lumgen::observer::Observer {
public:
    void on_notify(const roles::DataRole&, roles::Observable*, const Variant&) override {
        inside.raise();
        unit->registerObserver(roles::NameChanged, &bystander);
    }

    std::shared_ptr<Actor> unit;
    Signal inside;
    Recorder bystander;
};

/// Registered at the instance before the unit is made, so the unit calls it before its variant.
/// Once armed it starts the other thread on the instance and gives it the time to lock the instance
/// and reach for the unit, which the unit's notification holds.
class Gate : public lumgen::observer::Observer {
public:
    void on_notify(const roles::DataRole&, roles::Observable*, const Variant& payload) override {
        const auto* unit = payload.get<std::shared_ptr<Actor>>();
        if (!unit || !armed.exchange(false))
            return;
        reacher->unit = *unit;
        other = std::make_shared<Worker>([instance = instance] {
            instance->notify(roles::DeviceMessage, instance.get(), Variant());
        });
        reacher->inside.awaited(100ms);
    }

    std::atomic<bool> armed{false};
    std::shared_ptr<lumgen::device::model::DeviceInstance> instance;
    std::shared_ptr<Reacher> reacher;
    std::shared_ptr<Worker> other;
};

class UnitLockOrderTest : public lumgen::test::UnitFixture, public ::testing::WithParamInterface<bool> {};

/// Registered at the instance before the unit is made, so the unit calls it before its program (which
/// passes a change of the unit's types on as its own). Once armed, it starts the run's announcement on
/// another thread and gives it the time to lock the program and reach for the unit, which this
/// notification holds.
class RunStarter : public lumgen::observer::Observer {
public:
    void on_notify(const roles::DataRole&, roles::Observable*, const Variant&) override {
        if (!armed.exchange(false))
            return;
        run = std::make_shared<Worker>([execution = execution, session = session] {
            execution->notify(roles::ExecutionSessionChanged, execution.get(), Variant(session));
        });
        run->finishedWithin(200ms);
    }

    std::atomic<bool> armed{false};
    std::shared_ptr<roles::Observable> execution;
    std::shared_ptr<int> session;
    std::shared_ptr<Worker> run;
};

TEST_F(UnitLockOrderTest, ARunAnnouncesItselfOnTheProgramWhileAUnitPassesAChangeOfItsTypesToTheProgram) {
    auto starter = std::make_shared<RunStarter>();
    starter->execution = std::make_shared<roles::Observable>();
    starter->execution->registerObserver(roles::ExecutionSessionChanged, project.get());
    starter->session = std::make_shared<int>(7);
    instance->registerObserver(roles::TypeChanged, starter.get());
    const auto unit = lumgen::test::place(*program, *instance, variant("Adder", "Orvek GmbH Sum"), "adder");
    ASSERT_TRUE(unit);
    auto onUnit = std::make_shared<Recorder>();
    unit->registerObserver(roles::ExecutionSessionChanged, onUnit.get());
    auto onProgram = std::make_shared<Recorder>();
    program->registerObserver(roles::ProgramChanged, onProgram.get());

    starter->armed = true;
    auto edit = std::make_shared<Worker>([unit] { unit->notify(roles::TypeChanged, unit.get(), Variant()); });
    const bool edited = edit->finishedWithin(5s);
    const bool ran = edited && starter->run && starter->run->finishedWithin(5s);
    if (!edited || !ran)
        lumgen::test::abandon({project, instance, program, graph, unit, starter, onUnit, onProgram, edit});
    ASSERT_TRUE(edited) << "the unit's change waits for the program, which the run's announcement holds";
    ASSERT_TRUE(ran) << "the run's announcement waits for the unit";
    EXPECT_EQ(onProgram->roles(), std::vector<int>{roles::ProgramChanged});
    ASSERT_EQ(onUnit->received.size(), 1u);
    EXPECT_EQ(*onUnit->received[0].payload.get<std::shared_ptr<int>>(), starter->session);
}

TEST_P(UnitLockOrderTest, AUnitEntersOrLeavesItsGraphWhileAnotherThreadHoldsItsDevice) {
    const bool entering = GetParam();
    auto reacher = std::make_shared<Reacher>();
    auto gate = std::make_shared<Gate>();
    gate->instance = instance;
    gate->reacher = reacher;
    const roles::DataRole role = entering ? roles::GraphElementAdded : roles::GraphElementRemoved;
    instance->registerObserver(role, gate.get());
    instance->registerObserver(roles::DeviceMessage, reacher.get());

    const auto variant = this->variant("Adder", "Orvek GmbH Sum");
    std::shared_ptr<Actor> unit;
    if (!entering) {
        unit = lumgen::test::place(*program, *instance, variant, "adder");
        ASSERT_TRUE(unit);
    }
    gate->armed = true;
    auto edit = std::make_shared<Worker>([&] {
        if (entering)
            unit = lumgen::test::place(*program, *instance, variant, "adder");
        else
            graph->removeActor(unit);
    });

    const bool edited = edit->finishedWithin(5s);
    const bool reached = edited && gate->other && gate->other->finishedWithin(5s);
    if (!edited || !reached)
        lumgen::test::abandon({project, instance, program, graph, unit, variant, gate, reacher, edit});
    ASSERT_TRUE(edited) << "the unit's notification waits for the device instance held by the other thread";
    ASSERT_TRUE(reached) << "the other thread waits for the unit";
    EXPECT_EQ(instance->getActorVariantGlobalUseCount("Adder"), entering ? 1 : 0);
    EXPECT_EQ(reacher->unit, unit);
}

INSTANTIATE_TEST_SUITE_P(EnteringAndLeaving, UnitLockOrderTest, ::testing::Bool());

TEST_F(UnitLockOrderTest, ADevicePlugInReadsUseCountsOnTheRunsThreadWhileUnitsComeAndGo) {
    const auto variant = this->variant("Adder", "Orvek GmbH Sum");
    std::atomic<bool> editing{true};
    std::atomic<int> highest{0};
    lumgen::test::Worker run([&] {
        plugin::simulation::DeviceCallback& device = *instance;
        while (editing)
            highest = std::max(highest.load(), device.getActorVariantGlobalUseCount("Adder"));
    });
    for (int i = 0; i < 20; ++i) {
        const auto unit = lumgen::test::place(*program, *instance, variant, "adder" + std::to_string(i));
        if (!unit) {
            ADD_FAILURE() << "unit " << i << " was not made";
            break;
        }
        if (i % 2 == 0)
            graph->removeActor(unit);
    }
    editing = false;
    ASSERT_TRUE(run.finishedWithin(5s));
    EXPECT_LE(highest, 10);
    EXPECT_EQ(instance->getActorVariantGlobalUseCount("Adder"), 10);
}

} // namespace
