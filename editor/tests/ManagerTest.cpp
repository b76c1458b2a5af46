// The project manager: new projects and opened files become the active project, announced in order; a file that
// does not open leaves the open projects and the active one as they were; the active project's modification
// drives the save actions; destroying the active project clears the active project and device before it is
// announced as removed.

#include "ProjectFixture.h"

#include <editor/Actions.h>
#include <editor/project/Manager.h>

#include <QAction>

#include <gtest/gtest.h>

using editor_test::ProjectFixture;
using wirebench::project::Device;
using wirebench::project::Manager;
using wirebench::project::Project;

namespace {

class ManagerTest : public ProjectFixture {
protected:
    // Every manager signal is connected with context as receiver, so one disconnect on context in
    // TearDown drops them all.
    void SetUp() override {
        ProjectFixture::SetUp();
        Manager& manager = Manager::singleton();
        QObject::connect(&manager, &Manager::projectAdded, &context, [this](Project* p) { record("added", p); });
        QObject::connect(&manager, &Manager::projectRemove, &context, [this](Project* p) { record("removed", p); });
        QObject::connect(&manager, &Manager::activeProjectChanged, &context,
                         [this](Project* p) { record("active", p); });
        QObject::connect(&manager, &Manager::activeDeviceChanged, &context,
                         [this](Device* d) { record("device", d); });
        QObject::connect(&manager, &Manager::projectWasModified, &context,
                         [this](Project* p) { record("modified", p); });
    }
    // Disconnecting before Manager::done() keeps any signal emitted during it out of events.
    void TearDown() override {
        QObject::disconnect(&Manager::singleton(), nullptr, &context, nullptr);
        Manager::done();
        ProjectFixture::TearDown();
    }

    // The pointer serves only as an identity to compare and is never dereferenced.
    void record(const char* what, const void* object) { events.emplace_back(what, object); }

    // Receiver for all connections, and its address also serves as a distinct non-null Device
    // pointer.
    QObject context;
    std::vector<std::pair<std::string, const void*>> events;
    editor_test::TempFolder folder;
};

using Events = std::vector<std::pair<std::string, const void*>>;

TEST_F(ManagerTest, ProjectsBecomeActiveAsTheyComeAndAFileThatDoesNotOpenChangesNothing) {
    Manager& manager = Manager::singleton();
    // The test relies on the manager only storing, emitting and comparing this address, never
    // using it as a Device.
    auto* device = reinterpret_cast<Device*>(&context);
    manager.setActiveDevice(device);
    Project* first = manager.createNewProject();
    EXPECT_EQ(manager.activeDevice(), device) << "a new project leaves the active device";
    // The device change comes first from setActiveDevice. The new project is then announced as
    // added before it becomes active, and the active device is kept.
    EXPECT_EQ(events, (Events{{"device", device}, {"added", first}, {"active", first}}));
    EXPECT_EQ(first->parent(), &manager);

    ASSERT_TRUE(first->saveAs(QFileInfo(folder.path("first.tbp2"))));
    events.clear();
    // The tab map and activeTab start with non-default values; after the successful open below,
    // activeTab reads -1, so that call overwrites it.
    Project::TabMap tabs{{7, nullptr}};
    int activeTab = 5;
    // A missing file returns nullptr and emits nothing, leaving the project list and the active
    // project as they were.
    EXPECT_EQ(manager.createProjectFromFile(QFileInfo(folder.path("missing.tbp2")), &tabs, &activeTab), nullptr);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(manager.projects(), QList<Project*>{first});
    EXPECT_EQ(manager.activeProject(), first);

    // Reopening the file saved from first gives a separate project object, added and then made
    // active.
    Project* second = manager.createProjectFromFile(QFileInfo(folder.path("first.tbp2")), &tabs, &activeTab);
    ASSERT_TRUE(second);
    EXPECT_EQ(events, (Events{{"added", second}, {"active", second}}));
    EXPECT_EQ(manager.projects(), (QList<Project*>{first, second}));
    EXPECT_EQ(activeTab, -1);

    events.clear();
    // Changing the active project announces it first and then clears the active device.
    manager.setActiveProject(first);
    EXPECT_EQ(events, (Events{{"active", first}, {"device", nullptr}}));
    EXPECT_EQ(manager.activeDevice(), nullptr);
}

TEST_F(ManagerTest, TheSaveActionsFollowTheActiveProjectAndItsModification) {
    Manager& manager = Manager::singleton();
    const wirebench::Actions& actions = wirebench::Actions::singleton();
    manager.setActiveProject(nullptr);
    EXPECT_FALSE(actions.saveAction->isEnabled());
    EXPECT_FALSE(actions.saveAsAction->isEnabled());
    Project* project = manager.createNewProject();
    manager.setActiveProject(project);
    // A fresh, unmodified active project enables Save As but not Save.
    EXPECT_FALSE(actions.saveAction->isEnabled());
    EXPECT_TRUE(actions.saveAsAction->isEnabled());
    events.clear();
    // Marking the layout modified enables Save and emits projectWasModified once; saving disables
    // Save again.
    project->setLayoutModified(true);
    EXPECT_TRUE(actions.saveAction->isEnabled());
    EXPECT_EQ(events, (Events{{"modified", project}}));
    ASSERT_TRUE(project->saveAs(QFileInfo(folder.path("saved.tbpx"))));
    EXPECT_FALSE(actions.saveAction->isEnabled());
}

TEST_F(ManagerTest, DestroyingTheActiveProjectClearsTheActiveProjectAndDeviceBeforeItIsRemoved) {
    Manager& manager = Manager::singleton();
    Project* other = manager.createNewProject();
    Project* active = manager.createNewProject();
    manager.setActiveDevice(reinterpret_cast<Device*>(&context));
    events.clear();
    // The active project is cleared, then the device, and only then is removal announced, so
    // projectRemove handlers see no active project.
    delete active;
    EXPECT_EQ(events, (Events{{"active", nullptr}, {"device", nullptr}, {"removed", active}}));
    EXPECT_EQ(manager.projects(), QList<Project*>{other});
    events.clear();
    // Creating active made it the active project, so other is no longer active and its deletion
    // emits only the removal.
    delete other;
    EXPECT_EQ(events, (Events{{"removed", other}})) << "not the active one";
    EXPECT_TRUE(manager.projects().isEmpty());
}

} // namespace
