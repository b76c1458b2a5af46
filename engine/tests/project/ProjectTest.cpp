/*
 * Tests how a Project keeps its data-flow programs, sequence charts, device instances and global
 * variables, and which notifications it sends when they change. ProjectTest builds on
 * ProjectFixture, whose onProject recorder collects the project's announcements; TestProgram and
 * TestChart give the project minimal programs whose device use and unit names a test sets
 * directly. Helpers look up registered types, unwrap shared pointers carried in a notification's
 * Variant payload, and list device instance names in the project's order. Further tests cover how
 * a run's execution session reaches devices and programs, and how project and settings refuse
 * generators that are not ProjectVisitors.
 */
#include <devices/DeviceInstanceFixtures.h>

#include <engine/device/model/VariableDevice.h>
#include <engine/gen/ProjectVisitor.h>
#include <engine/model/Exceptions.h>
#include <engine/model/GlobalVariable.h>
#include <engine/model/Project.h>
#include <engine/model/TypeRegistry.h>
#include <engine/sdf/ActorVariantRegistry.h>

#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <vector>

using lumgen::device::model::DeviceInstance;
using lumgen::model::DataFlowProgram;
using lumgen::model::GlobalVariable;
using lumgen::model::Project;
using lumgen::model::ProjectSettings;
using lumgen::model::SequenceChart;
using lumgen::test::Notification;
using lumgen::test::Recorder;
using orvek::core::variant::Variant;
using util::XmlString;
namespace roles = lumgen::observer;

namespace {

/// A data-flow program as far as the project asks about it: a name, the device instances its units
/// belong to and the names of its units; a run's session is announced on the program alone.
class TestProgram : public DataFlowProgram {
public:
    explicit TestProgram(const std::string& name) : name_(name) {}
    // Notifies only this program's own observers, so the session test can see which programs the
    // project reached and in what order.
    void announceExecutionSession(const Variant& payload) override {
        notify(roles::ExecutionSessionChanged, this, payload);
    }
    const XmlString& getName() const override { return name_; }
    // Answers from devices, which a test fills to make the project treat an instance as
    // referenced.
    bool usesDeviceInstance(const DeviceInstance* instance) const override { return devices.count(instance) != 0; }
    // Answers from actorNames; isGlobalVariableReferenced reaches a variable through this.
    bool hasActorNamed(const XmlString& name) const override { return actorNames.count(name) != 0; }

    std::set<const DeviceInstance*> devices;
    std::set<XmlString> actorNames;

private:
    XmlString name_;
};

class TestChart : public SequenceChart {};

std::shared_ptr<TestProgram> program(const std::string& name) { return std::make_shared<TestProgram>(name); }

// Fetches the type registered under the given name from the TypeRegistry singleton.
lumgen::model::TypePtr type(const char* name) {
    return lumgen::model::TypeRegistry::singleton().getType(XmlString(name));
}

template <class T>
std::shared_ptr<T> payloadOf(const Notification& notification) {
    // get yields null when the payload holds no shared_ptr<T>, so a wrong payload makes the
    // comparison fail instead of crashing.
    const auto* held = notification.payload.get<std::shared_ptr<T>>();
    return held ? *held : nullptr;
}

std::vector<std::string> deviceNames(const Project& project) {
    std::vector<std::string> names;
    // Walks the InOrder iterators, the sequence that reinsertDeviceInstance restores positions in.
    for (auto it = project.getDeviceInstancesBeginInOrder(); it != project.getDeviceInstancesEndInOrder(); ++it)
        names.push_back(Project::deviceInstanceFromIterator(it)->instanceName().toStdString());
    return names;
}

class ProjectTest : public lumgen::test::ProjectFixture {
protected:
    // A second name for the fixture's onProject recorder.
    Recorder& recorder = onProject;
};

TEST(NewProject, HoldsTheVariablesDeviceAndSimulatesByDefault) {
    Recorder early;
    const auto project = Project::create();
    EXPECT_EQ(deviceNames(*project), std::vector<std::string>{"Variables"});
    const auto& variables = project->variableDevice();
    ASSERT_TRUE(variables);
    EXPECT_EQ(Project::deviceInstanceFromIterator(project->getDeviceInstancesBegin()), variables);
    EXPECT_FALSE(variables->deviceType());
    EXPECT_FALSE(variables->connection());
    EXPECT_EQ(variables->getProject(), project.get());
    // An existing name gets the suffix " (2)"; a free one comes back unchanged.
    EXPECT_EQ(project->generateUniqueDeviceInstanceName("Variables"), XmlString("Variables (2)"));
    EXPECT_EQ(project->generateUniqueDeviceInstanceName("Camera"), XmlString("Camera"));

    EXPECT_EQ(project->executionMode(), lumutil::ExecutionMode_Simulation);
    // The mode is kept as text in the GENERIC group of the settings.
    EXPECT_EQ(project->settings()->getChildren(ProjectSettings::GENERIC).getValue(Project::EXECUTIONMODE),
              "simulation");
    EXPECT_EQ(project->password(), "");
    EXPECT_FALSE(project->getProgramRef());
    ASSERT_TRUE(project->actorVariantRegistry());
    EXPECT_TRUE(project->actorVariantRegistry()->empty());
    EXPECT_TRUE(std::dynamic_pointer_cast<lumgen::device::model::VariableDevice>(variables));
    EXPECT_EQ(project->getSDFModelCount(), 0u);
    EXPECT_EQ(project->getSFCModelCount(), 0u);
    EXPECT_EQ(project->getGlobalVariableCount(), 0u);
}

TEST_F(ProjectTest, ExecutionModeAndPasswordLiveInTheSettings) {
    const std::vector<std::pair<int, std::string>> modes = {
        {1, "interpretation"}, {2, "codeGeneration"}, {0, "simulation"}, {7, "simulation"}};
    for (const auto& [mode, text] : modes) {
        project->setExecutionMode(static_cast<lumutil::ExecutionMode_t>(mode));
        EXPECT_EQ(project->executionMode(), mode);
        EXPECT_EQ(project->settings()->getChild("GENERIC")->getValue("executionmode"), text) << mode;
    }
    project->setPassword("secret");
    EXPECT_EQ(project->password(), "secret");
    EXPECT_EQ(project->settings()->getValue("password"), "secret");
    project->setFilename("/tmp/a.tbp2");
    EXPECT_EQ(project->filename(), "/tmp/a.tbp2");

    std::ostringstream printed;
    project->settings()->print(printed);
    // The filename set just before appears nowhere in the printed settings.
    EXPECT_EQ(printed.str(), "generic/executionMode = simulation\npassword = secret\n");
    // A copy is deep and has a self reference of its own (none until a shared pointer owns it).
    ProjectSettings copy(*project->settings());
    copy.setValue("password", "other");
    EXPECT_EQ(project->password(), "secret");
    EXPECT_FALSE(copy.getPtr());
    // None of these settings changes was announced to the project's observers.
    EXPECT_TRUE(recorder.received.empty());
}

TEST_F(ProjectTest, ProgramsAreKeptInInsertionOrderAndAnnouncedOnce) {
    std::vector<std::shared_ptr<TestProgram>> programs;
    for (const char* name : {"A", "B", "C", "D", "E", "F"})
        programs.push_back(program(name));
    // Added in the reverse of their allocation: the project's order must not be the pointers'.
    for (auto it = programs.rbegin(); it != programs.rend(); ++it)
        project->addSDFModel(*it);
    // A program already present is neither added nor announced again, so the count stays at 6.
    project->addSDFModel(programs.front());

    std::vector<std::string> order;
    for (auto it = project->getSDFModelsBegin(); it != project->getSDFModelsEnd(); ++it)
        order.push_back(Project::sdfModelFromIterator(it)->getName().toStdString());
    EXPECT_EQ(order, (std::vector<std::string>{"F", "E", "D", "C", "B", "A"}));
    ASSERT_EQ(recorder.received.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(recorder.received[i].role, roles::ProgramAdded);
        // Added in reverse, announcement i comes from programs[5 - i]: i = 0 is F. Each names the
        // program, not the project, as source and carries no payload.
        EXPECT_EQ(recorder.received[i].source, static_cast<roles::Observable*>(programs[5 - i].get()));
        EXPECT_TRUE(recorder.received[i].payload.isEmpty());
    }

    EXPECT_EQ(Project::sdfModelFromIterator(project->findSDFModel("C")), programs[2]);
    // The lookup is case-sensitive: "c" finds nothing and yields the end iterator.
    EXPECT_EQ(project->findSDFModel("c"), project->getSDFModelsEnd());

    recorder.received.clear();
    project->removeSDFModel(programs[2]);
    // Removing a program no longer held does nothing and announces nothing.
    project->removeSDFModel(programs[2]);
    ASSERT_EQ(recorder.roles(), std::vector<int>{roles::ProgramRemoved});
    EXPECT_EQ(recorder.received[0].source, static_cast<roles::Observable*>(programs[2].get()));
    EXPECT_EQ(project->getSDFModelCount(), 5u);

    // A removed program goes back to its place.
    const auto names = [&] {
        std::string text;
        for (auto it = project->getSDFModelsBegin(); it != project->getSDFModelsEnd(); ++it)
            text += Project::sdfModelFromIterator(it)->getName().toStdString();
        return text;
    };
    EXPECT_EQ(project->indexOfSDFModel(programs[2]), -1);
    // After C was removed the order is F E D B A, so E sits at index 1.
    EXPECT_EQ(project->indexOfSDFModel(programs[4]), 1);
    project->reinsertSDFModel(programs[2], 3);
    // The first call puts C back at index 3, giving FEDCBA; the second finds it present and
    // changes nothing, so only one ProgramAdded follows.
    project->reinsertSDFModel(programs[2], 0);
    EXPECT_EQ(names(), "FEDCBA");
    EXPECT_EQ(recorder.roles(), (std::vector<int>{roles::ProgramRemoved, roles::ProgramAdded}));
}

TEST_F(ProjectTest, UniqueProgramNamesFollowTheIdSessionRule) {
    EXPECT_EQ(project->generateUniqueSDFName("Main"), XmlString("Main"));
    // With no programs, an empty name becomes "1".
    EXPECT_EQ(project->generateUniqueSDFName(""), XmlString("1"));
    const auto main = program("Main");
    project->addSDFModel(main);
    project->addSDFModel(program("Main2"));
    // Main and Main2 are taken, so the next free one is Main3; "main" differs in case and is free.
    EXPECT_EQ(project->generateUniqueSDFName("Main"), XmlString("Main3"));
    EXPECT_EQ(project->generateUniqueSDFName("main"), XmlString("main"));
    // With two programs held, an empty name becomes "2".
    EXPECT_EQ(project->generateUniqueSDFName(""), XmlString("2"));
    project->removeSDFModel(main);
    EXPECT_EQ(project->generateUniqueSDFName("Main"), XmlString("Main"));
}

TEST_F(ProjectTest, TheChartAddedLastIsTheMainProgram) {
    const auto first = std::make_shared<TestChart>();
    const auto second = std::make_shared<TestChart>();
    project->addSFCModel(first);
    EXPECT_EQ(project->getProgramRef(), first);
    project->addSFCModel(second);
    EXPECT_EQ(project->getProgramRef(), second);
    // Adding a chart again makes it the main program without announcing it again.
    project->addSFCModel(first);
    EXPECT_EQ(project->getProgramRef(), first);
    EXPECT_EQ(project->getSFCModelCount(), 2u);
    EXPECT_EQ(recorder.roles(), (std::vector<int>{roles::ProgramAdded, roles::ProgramAdded}));
    EXPECT_EQ(recorder.received[1].source, static_cast<roles::Observable*>(second.get()));
    EXPECT_EQ(Project::sfcModelFromIterator(project->getSFCModelsBegin()), first);
}

TEST_F(ProjectTest, StepSetsRecordWhichStepsRunAProgram) {
    // Steps are only recorded, never used: stand-ins do.
    const auto standIn = [] {
        const auto owner = std::make_shared<int>(0);
        return Project::StepPtr(owner, reinterpret_cast<lumgen::sfc::SFCSimple*>(owner.get()));
    };
    const auto stepA = standIn();
    const auto stepB = standIn();
    const auto main = program("Main");
    project->addSDFModel(main);

    project->addSFCSimple(main, stepA);
    project->addSFCSimple(main, stepB);
    // A step already recorded for the program and a null step are both ignored.
    project->addSFCSimple(main, stepA);
    project->addSFCSimple(main, nullptr);
    // The reference returned stays bound to the project's set, so the check below sees the
    // removal.
    const auto& steps = project->getSFCSimples(main);
    EXPECT_EQ(std::vector<Project::StepPtr>(steps.begin(), steps.end()), (std::vector<Project::StepPtr>{stepA, stepB}));
    project->removeSFCSimple(main, stepA);
    project->removeSFCSimple(main, nullptr);
    EXPECT_EQ(std::vector<Project::StepPtr>(steps.begin(), steps.end()), std::vector<Project::StepPtr>{stepB});
    // A program the project does not hold has no steps.
    EXPECT_TRUE(project->getSFCSimples(program("Other")).empty());
    EXPECT_EQ(recorder.roles(), std::vector<int>{roles::ProgramAdded});
}

TEST_F(ProjectTest, DeviceInstancesAreAddedOnceAndRemovedUnlessReferenced) {
    const auto camera = DeviceInstance::create(nullptr, project.get(), "Camera");
    project->addDeviceInstance(camera);
    // The second add of the same instance neither inserts nor announces it again.
    project->addDeviceInstance(camera);
    const auto second = DeviceInstance::create(nullptr, project.get(), "Camera");
    project->addDeviceInstance(second);
    // The second instance, also created as "Camera", is renamed "Camera (2)" when added.
    EXPECT_EQ(deviceNames(*project), (std::vector<std::string>{"Variables", "Camera", "Camera (2)"}));
    ASSERT_EQ(recorder.roles(), (std::vector<int>{roles::DeviceInstanceAdded, roles::DeviceInstanceAdded}));
    // Device announcements name the project as source and carry the instance as payload.
    EXPECT_EQ(recorder.received[0].source, static_cast<roles::Observable*>(project.get()));
    EXPECT_EQ(payloadOf<DeviceInstance>(recorder.received[0]), camera);

    // A unit of a data-flow program that belongs to the instance keeps it in the project.
    const auto main = program("Main");
    main->devices.insert(camera.get());
    project->addSDFModel(main);
    recorder.received.clear();
    EXPECT_TRUE(project->isDeviceInstanceReferenced(camera));
    // A referenced instance is refused: false, nothing removed, nothing announced.
    EXPECT_FALSE(project->removeDeviceInstance(camera));
    EXPECT_EQ(project->getDeviceInstancesCount(), 3u);
    EXPECT_TRUE(recorder.received.empty());

    main->devices.clear();
    EXPECT_TRUE(project->removeDeviceInstance(camera));
    EXPECT_EQ(deviceNames(*project), (std::vector<std::string>{"Variables", "Camera (2)"}));
    // An instance the project does not hold is still disconnected and announced.
    EXPECT_FALSE(project->isDeviceInstanceReferenced(camera));
    // Removing an instance the project no longer holds still returns true and sends a second
    // DeviceInstanceRemoved.
    EXPECT_TRUE(project->removeDeviceInstance(camera));
    ASSERT_EQ(recorder.roles(), (std::vector<int>{roles::DeviceInstanceRemoved, roles::DeviceInstanceRemoved}));
    EXPECT_EQ(payloadOf<DeviceInstance>(recorder.received[1]), camera);

    // Put back at its former place, it is added as ever.
    EXPECT_EQ(project->indexOfDeviceInstance(camera), -1);
    // With Camera gone, Variables is at 0 and Camera (2) at 1; reinserting at 1 puts Camera back
    // before it under its old name.
    EXPECT_EQ(project->indexOfDeviceInstance(second), 1);
    project->reinsertDeviceInstance(camera, 1);
    EXPECT_EQ(deviceNames(*project), (std::vector<std::string>{"Variables", "Camera", "Camera (2)"}));
    EXPECT_EQ(recorder.roles().back(), roles::DeviceInstanceAdded);
}

/// A device instance that records which programs it was told of.
class ListeningDevice : public DeviceInstance {
public:
    // Built with no device type; on_notify records each notification and then forwards it to the
    // base class.
    ListeningDevice(Project* project) : DeviceInstance(nullptr, project, "Listening", nullptr) {}
    void on_notify(const roles::DataRole& role, roles::Observable* source, const Variant& payload) override {
        received.push_back({role, source, payload});
        DeviceInstance::on_notify(role, source, payload);
    }
    std::vector<Notification> received;
};

TEST_F(ProjectTest, DeviceInstancesLearnOfInitialisedProgramsThroughTheProject) {
    const auto device = std::make_shared<ListeningDevice>(project.get());
    project->addDeviceInstance(device);
    const auto main = program("Main");
    project->notify(roles::ProgramInitialized, main.get(), Variant());
    project->notify(roles::ProgramChanged, main.get(), Variant());
    // Of the two notifications, only ProgramInitialized reaches the device instance;
    // ProgramChanged is not passed on.
    ASSERT_EQ(device->received.size(), 1u);
    EXPECT_EQ(device->received[0].role, roles::ProgramInitialized);
    EXPECT_EQ(device->received[0].source, static_cast<roles::Observable*>(main.get()));
}

TEST_F(ProjectTest, GlobalVariablesAreFiledByNameAndTheirChangesPassedOn) {
    // Renames lock the project's charts (re-entrantly for the renaming thread).
    project->addSFCModel(std::make_shared<TestChart>());
    recorder.received.clear();
    project->addGlobalVariable("speed", type("float"));
    // A name already filed and an empty name are both ignored, leaving two variables.
    project->addGlobalVariable("speed", type("float"));
    project->addGlobalVariable("", type("float"));
    project->addGlobalVariable("count", type("int16"));
    ASSERT_EQ(project->getGlobalVariableCount(), 2u);
    // Filed by name, so count comes first even though it was added after speed.
    EXPECT_EQ(Project::globalVariableNameFromIterator(project->getGlobalVariablesBegin()), "count");
    const auto speed = project->globalVariableByName("speed");
    ASSERT_TRUE(speed);
    EXPECT_EQ(speed->getProject(), project.get());
    EXPECT_EQ(speed->accessMode(), lumgen::model::VariableType::ReadWrite);
    ASSERT_EQ(recorder.roles(), (std::vector<int>{roles::GlobalVariableAdded, roles::GlobalVariableAdded}));
    EXPECT_EQ(payloadOf<GlobalVariable>(recorder.received[0]), speed);

    // Changes of a variable reach the project's observers with the variable as payload.
    recorder.received.clear();
    speed->write(Variant(2.5f));
    // The rename refiles the variable: it is found under velocity and no longer under speed.
    speed->setVarName("velocity");
    ASSERT_EQ(recorder.roles(), (std::vector<int>{roles::ValueChanged, roles::VariableRenamed}));
    for (const Notification& notification : recorder.received) {
        EXPECT_EQ(notification.source, static_cast<roles::Observable*>(project.get()));
        EXPECT_EQ(payloadOf<GlobalVariable>(notification), speed);
    }
    EXPECT_FALSE(project->globalVariableByName("speed"));
    EXPECT_EQ(project->globalVariableByName("velocity"), speed);

    // Renamed onto another variable's name, only the renamed one stays filed there.
    const auto count = project->globalVariableByName("count");
    // Renaming onto count drops the variable filed there; the project no longer observes it, so
    // its writes reach no one.
    speed->setVarName("count");
    EXPECT_EQ(project->getGlobalVariableCount(), 1u);
    EXPECT_EQ(project->globalVariableByName("count"), speed);
    recorder.received.clear();
    count->write(Variant(std::int16_t(4)));
    EXPECT_TRUE(recorder.received.empty()) << "the displaced variable is no longer the project's";

    // A unit named like the variable refers to it.
    const auto main = program("Main");
    project->addSDFModel(main);
    EXPECT_FALSE(project->isGlobalVariableReferenced(speed));
    main->actorNames.insert("count");
    // The program has a unit named count, so it refers to the variable now filed under that name.
    EXPECT_TRUE(project->isGlobalVariableReferenced(speed));

    recorder.received.clear();
    EXPECT_FALSE(project->removeGlobalVariable("nothing"));
    // Unknown and empty names both return false.
    EXPECT_FALSE(project->removeGlobalVariable(""));
    EXPECT_TRUE(project->removeGlobalVariable("count"));
    // Already removed through its name, the same variable removed again returns false and sends
    // nothing.
    EXPECT_FALSE(project->removeGlobalVariable(speed));
    ASSERT_EQ(recorder.roles(), std::vector<int>{roles::GlobalVariableRemoved});
    EXPECT_EQ(payloadOf<GlobalVariable>(recorder.received[0]), speed);
    speed->write(Variant(1.0f));
    EXPECT_EQ(recorder.received.size(), 1u) << "a removed variable is no longer observed";

    // A variable object comes back under its name, replacing nothing.
    project->addGlobalVariable(speed);
    EXPECT_EQ(project->globalVariableByName("count"), speed);
    EXPECT_TRUE(project->removeGlobalVariable(speed));
}

TEST_F(ProjectTest, RunSessionGoesToConnectedDevicesThenToDataFlowPrograms) {
    const auto device = lumgen::test::testDeviceType()->createDeviceInstance(project.get(), "Dev");
    ASSERT_TRUE(device && device->connection());
    project->addDeviceInstance(device);
    // Created without a connection, so the session does not reach it.
    const auto withoutPlugin = DeviceInstance::create(lumgen::test::memoryType("Plain", true), project.get(), "Plain");
    project->addDeviceInstance(withoutPlugin);
    const auto first = program("First");
    const auto second = program("Second");
    project->addSDFModel(first);
    project->addSDFModel(second);

    Recorder sequence;
    for (roles::Observable* observable :
         std::initializer_list<roles::Observable*>{device.get(), withoutPlugin.get(), project->variableDevice().get(),
                                                   first.get(), second.get()})
        observable->registerObserver(roles::ExecutionSessionChanged, &sequence);

    // A run's execution registers the project for 49 and announces its session there.
    roles::Observable execution;
    execution.registerObserver(roles::ExecutionSessionChanged, project.get());
    const auto session = std::make_shared<int>(49);
    // The project, as an observer of execution, passes the session on.
    execution.notify(roles::ExecutionSessionChanged, &execution, Variant(session));

    // Three: the connected device, then the two programs in the order they were added. The
    // instance without a connection and the variable device get nothing.
    ASSERT_EQ(sequence.received.size(), 3u);
    EXPECT_EQ(sequence.received[0].source, static_cast<roles::Observable*>(device.get()));
    EXPECT_EQ(sequence.received[1].source, static_cast<roles::Observable*>(first.get()));
    EXPECT_EQ(sequence.received[2].source, static_cast<roles::Observable*>(second.get()));
    for (const Notification& notification : sequence.received)
        EXPECT_EQ(payloadOf<int>(notification), session);
}

// Being both a Generator and a ProjectVisitor is what lets project and settings accept it.
class Visitor : public lumutil::gen::Generator, public lumgen::gen::ProjectVisitor {
public:
    void visitProject(const std::shared_ptr<Project>& project) override { projects.push_back(project); }
    void visitProjectSettings(const std::shared_ptr<ProjectSettings>& settings) override {
        settingsVisited.push_back(settings);
    }
    std::vector<std::shared_ptr<Project>> projects;
    std::vector<std::shared_ptr<ProjectSettings>> settingsVisited;
};

TEST_F(ProjectTest, OnlyProjectVisitorsAreAccepted) {
    Visitor visitor;
    project->acceptGenerator(visitor);
    // Each object visits itself through the matching visit method, passing its own shared pointer.
    project->settings()->acceptGenerator(visitor);
    EXPECT_EQ(visitor.projects, std::vector<std::shared_ptr<Project>>{project});
    EXPECT_EQ(visitor.settingsVisited, std::vector<std::shared_ptr<ProjectSettings>>{project->settings()});

    lumutil::gen::Generator other;
    for (lumutil::gen::Generatable* generatable :
         std::initializer_list<lumutil::gen::Generatable*>{project.get(), project->settings().get()}) {
        try {
            // A Generator that is no ProjectVisitor makes both objects throw NoProjectVisitor;
            // getting past the call is the failure.
            generatable->acceptGenerator(other);
            ADD_FAILURE() << "a generator that is no ProjectVisitor was accepted";
        } catch (const lumgen::gen::NoProjectVisitor& refusal) {
            EXPECT_STREQ(refusal.what(), "Generator is not a ProjectVisitor!");
        }
    }
}

} // namespace
