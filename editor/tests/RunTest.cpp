// Runs from the editor on the shipped demo project, as the GUI program makes them: start all runs the main chart
// in the editor's process while the refresh shows the global variables' run values as they change; suspend
// holds the values, start all resumes the same run, stop ends it; the four execution actions, the project's
// mode, the view's tab marks and the chart's executing step follow each step, and the chart's scene draws that
// step with a thick frame. Start current runs the program of the current tab alone, and a run whose chart reaches
// its end winds itself up. The diagram scene's value labels show the run's values as the refresh polls them. A run
// ends when a device it uses disconnects (the simulated robot ended, a camera's picture sequence run out).

#include "SystemFixture.h"

#include <editor/project/Simulation.h>
#include <editor/project/ValueText.h>
#include <editor/sdf/model/Model.h>
#include <editor/sdf/schematic/ActorItem.h>
#include <editor/sdf/schematic/ConnectorItem.h>
#include <editor/sdf/schematic/Model.h>
#include <editor/sfc/model/Model.h>
#include <editor/sfc/schematic/ItemEditors.h>
#include <editor/sfc/schematic/Items.h>
#include <editor/sfc/schematic/Model.h>
#include <editor/variablemanager/Model.h>

#include <engine/model/DataRole.h>
#include <engine/model/Project.h>
#include <engine/model/Variable.h>
#include <engine/sdf/Model.h>
#include <engine/sfc/Model.h>
#include <engine/sim/session/VariableSession.h>

#include <plugin/gui/VariableHistoryBuffer.h>

#include <vantrosim/Simulator.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QBrush>
#include <QColor>
#include <QFile>
#include <QTemporaryDir>

#include <map>
#include <mutex>
#include <vector>

using editor_test::keepProcessing;
using editor_test::SystemFixture;
using editor_test::waitFor;
using lumgen::sim::ExecutionState;
using wirebench::project::Owner;
using wirebench::project::Project;

namespace {

using namespace std::chrono_literals;

/// A view that records the run's news: the running marks of the programs' tabs, and the states.
class RunView : public wirebench::project::ViewAccess {
public:
    void removeSDFView(wirebench::sdf::model::Model*) override {}
    void on_raiseView(const std::shared_ptr<lumgen::sdf::Model>&, bool) override {}
    bool raiseTabOnModelChange() const override { return raise; }
    void setRaiseTabOnModelChange(bool value) override { raise = value; }
    void setTabActive(const std::shared_ptr<lumgen::model::Program>& program, bool running) override {
        marks.emplace_back(program.get(), running);
    }
    void on_executionStateChanged(ExecutionState::State_t state) override { states.push_back(state); }

    /// Whether the program's tab was last marked as running.
    template <class P>
    bool running(const std::shared_ptr<P>& shown) const {
        const void* program = std::static_pointer_cast<lumgen::model::Program>(shown).get();
        for (auto mark = marks.rbegin(); mark != marks.rend(); ++mark)
            if (mark->first == program)
                return mark->second;
        return false;
    }

    std::vector<std::pair<const void*, bool>> marks;
    std::vector<ExecutionState::State_t> states;
    bool raise = false;
};

class RunTest : public SystemFixture {
protected:
    void SetUp() override {
        project = manager().createProjectFromFile(QFileInfo(editor_test::example("demo/demo.tbp2")));
        ASSERT_TRUE(project);
        project->setView(&view);
        QObject::connect(project, &Project::variableValueChanged, project,
                         [this](wirebench::project::GlobalVariablePtr variable) {
                             if (variable && variable->name() == "count")
                                 counts.push_back(variable->valueText());
                         });
    }
    void TearDown() override {
        if (project)
            project->setView(nullptr);
        SystemFixture::TearDown();
    }

    /// The enabling of start all, start, suspend and terminate.
    std::vector<bool> actions() const {
        return {project->startAllAction()->isEnabled(), project->startAction()->isEnabled(),
                project->suspendAction()->isEnabled(), project->terminateAction()->isEnabled()};
    }

    bool reaches(ExecutionState::State_t state) {
        return waitFor([&] { return project->executionState() == state; });
    }

    /// The distinct values of "count" shown since the last call.
    std::vector<QString> shownCounts() {
        std::vector<QString> distinct;
        for (const QString& count : counts)
            if (distinct.empty() || distinct.back() != count)
                distinct.push_back(count);
        counts.clear();
        return distinct;
    }

    const wirebench::project::Simulation* simulation() const {
        return dynamic_cast<const wirebench::project::Simulation*>(project->execution());
    }

    std::shared_ptr<wirebench::sdf::model::Model> diagramNamed(const char* name) const {
        for (const auto& model : project->sdfModels())
            if (model && model->engine()->getName() == util::XmlString(name))
                return model;
        return nullptr;
    }

    RunView view;
    Project* project = nullptr;
    std::vector<QString> counts;
};

const std::vector<bool> idle{true, true, false, false};
const std::vector<bool> running{false, false, true, true};

TEST_F(RunTest, StartAllRunsTheMainChartWithRefreshedValuesAndSuspendResumeAndStopFollowTheStateTable) {
    ASSERT_TRUE(project->getGlobalVariable("limit")->setValueText("1000000"));
    EXPECT_EQ(actions(), idle);
    EXPECT_EQ(project->getMode(), Owner::Mode_Edit);

    project->startAllAction()->trigger();
    // Disabled until the run reports running, which may be before the trigger returns.
    EXPECT_FALSE(project->startAllAction()->isEnabled());
    EXPECT_FALSE(project->startAction()->isEnabled());
    ASSERT_TRUE(reaches(ExecutionState::Running));
    EXPECT_EQ(actions(), running);
    EXPECT_EQ(project->getMode(), Owner::Mode_Run);
    ASSERT_TRUE(simulation());
    EXPECT_EQ(simulation()->refreshPeriod(), 40);
    EXPECT_TRUE(simulation()->isRefreshing());
    // The step "Count" runs every 0.1 s; the refresh shows each new count (on a slow machine or under a sanitizer
    // later than the run makes them, so the test waits for three shown counts too).
    ASSERT_TRUE(waitFor([&] {
        std::size_t distinct = 0;
        for (std::size_t i = 0; i < counts.size(); ++i)
            distinct += i == 0 || counts[i] != counts[i - 1];
        return counts.size() >= 2 && counts.back().toDouble() >= 4 && distinct >= 3;
    }));
    const std::vector<QString> shown = shownCounts();
    EXPECT_GE(shown.size(), 3u);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end(),
                               [](const QString& a, const QString& b) { return a.toDouble() < b.toDouble(); }));
    const auto chart = project->chartModel();
    ASSERT_TRUE(chart);
    EXPECT_TRUE(view.running(chart->sfcModel())) << "the chart's tab";
    EXPECT_TRUE(view.running(diagramNamed("Count")->engine()));
    ASSERT_TRUE(waitFor([&] { return chart->activeSteps().size() == 1; }));

    project->suspendAction()->trigger();
    ASSERT_TRUE(reaches(ExecutionState::Suspended));
    EXPECT_EQ(actions(), (std::vector<bool>{true, false, false, true})) << "start all resumes what it started";
    EXPECT_EQ(project->getMode(), Owner::Mode_Run);
    EXPECT_FALSE(simulation()->isRefreshing());
    counts.clear();
    keepProcessing(300ms);
    EXPECT_TRUE(counts.empty()) << "no refresh while suspended";
    const QString held = project->getGlobalVariable("count")->valueText();

    const auto* suspended = project->execution();
    project->startAllAction()->trigger();
    ASSERT_TRUE(reaches(ExecutionState::Running));
    EXPECT_EQ(project->execution(), suspended) << "the same run goes on";
    EXPECT_EQ(actions(), running);
    ASSERT_TRUE(waitFor([&] { return !counts.empty() && counts.back().toDouble() > held.toDouble(); }));

    project->terminateAction()->trigger();
    ASSERT_TRUE(reaches(ExecutionState::Terminated));
    EXPECT_EQ(actions(), idle);
    EXPECT_EQ(project->getMode(), Owner::Mode_Edit);
    EXPECT_EQ(project->execution()->getThread(), nullptr);
    EXPECT_EQ(project->execution()->getState(), ExecutionState::Terminated);
    EXPECT_TRUE(view.raise) << "the view raises changed tabs again";
    ASSERT_TRUE(waitFor([&] { return chart->activeSteps().empty() && !simulation()->isRefreshing(); }));
    EXPECT_EQ(view.states.back(), ExecutionState::Terminated);
    EXPECT_NE(std::find(view.states.begin(), view.states.end(), ExecutionState::Suspended), view.states.end());
}

TEST_F(RunTest, StartCurrentRunsTheProgramOfTheCurrentTabAloneAndWithoutOneNothingStarts) {
    project->startAction()->trigger();
    EXPECT_EQ(actions(), idle) << "no current program: nothing runs, the actions stay usable";
    EXPECT_EQ(project->getMode(), Owner::Mode_Edit);

    const auto doubling = diagramNamed("Double");
    ASSERT_TRUE(doubling);
    project->setActiveProgram(doubling);
    project->startAction()->trigger();
    ASSERT_TRUE(reaches(ExecutionState::Running));
    EXPECT_EQ(actions(), running);
    ASSERT_TRUE(waitFor([&] { return view.running(doubling->engine()); }));
    EXPECT_FALSE(view.running(diagramNamed("Count")->engine()));
    EXPECT_TRUE(project->chartModel()->activeSteps().empty()) << "no chart runs";

    project->suspendAction()->trigger();
    ASSERT_TRUE(reaches(ExecutionState::Suspended));
    EXPECT_EQ(actions(), (std::vector<bool>{false, true, false, true})) << "start current resumes what it started";
    // The application's end stops the runs of every project.
    manager().terminateExecutions();
    ASSERT_TRUE(reaches(ExecutionState::Terminated));
    EXPECT_EQ(actions(), idle);
}

TEST_F(RunTest, AProgramThatCannotBeScheduledIsNotStartedAndTheRefusalIsAnError) {
    // The demo with the reader of "count" feeding both inputs of the first step's script, one of them twice per
    // firing: the run would start and do nothing.
    QFile shipped(editor_test::example("demo/demo.tbp2"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    QByteArray content = shipped.readAll();
    const QByteArray edge = "<md:edge md:id=\"c_e2\" md:prod=\"1\" md:cons=\"1\" md:delay=\"0\">\n"
                            "          <md:from md:unit=\"c_sum\"";
    ASSERT_TRUE(content.contains(edge));
    content.replace(edge, "<md:edge md:id=\"c_e2\" md:prod=\"2\" md:cons=\"1\" md:delay=\"0\">\n"
                          "          <md:from md:unit=\"c_count\"");
    QTemporaryDir folder;
    QFile copy(folder.filePath("unscheduled.tbp2"));
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    ASSERT_EQ(copy.write(content), content.size());
    copy.close();
    Project* unscheduled = manager().createProjectFromFile(QFileInfo(copy.fileName()));
    ASSERT_TRUE(unscheduled);
    RunView unscheduledView;
    unscheduled->setView(&unscheduledView);
    log.clear();

    unscheduled->startAllAction()->trigger();
    keepProcessing(100ms);
    EXPECT_EQ(unscheduled->getMode(), Owner::Mode_Edit);
    EXPECT_EQ(unscheduled->execution() ? unscheduled->execution()->getThread() : nullptr, nullptr);
    EXPECT_TRUE(unscheduledView.states.empty());
    std::vector<std::string> errors;
    for (const auto& [level, text] : log.entries())
        if (level == lumutil::Log::Error)
            errors.push_back(text);
    EXPECT_EQ(errors, std::vector<std::string>{"The SDF model \"Count\" cannot be scheduled: The graph is inconsistent."})
        << logText();
    // The GUI program shows the error as a box (GuiProgramTest); the actions stay usable.
    EXPECT_TRUE(unscheduled->startAllAction()->isEnabled());
    unscheduled->setView(nullptr);
}

/// The last value that the run's polled histories delivered for a variable.
class DeliveredValue : public lumgen::observer::Observer {
public:
    void on_notify(const lumgen::observer::DataRole&, lumgen::observer::Observable*,
                   const orvek::core::variant::Variant& payload) override {
        const auto* history = payload.get<lumgen::sim::session::HistoryPayload>();
        if (!history || !history->first || history->first->empty())
            return;
        std::lock_guard<std::mutex> lock(mutex_);
        last_ = wirebench::project::valueText(history->first->last(), "float");
    }
    QString last() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return last_;
    }

private:
    mutable std::mutex mutex_;
    QString last_;
};

TEST_F(RunTest, ARunWhoseChartEndsWindsItselfUpAndShowsItsLastValues) {
    // With the default limit the chart counts to 5, doubles the sum and ends; the result is written in
    // the run's last cycles and still reaches the editor after the run withdrew its values.
    DeliveredValue result;
    project->getGlobalVariable("result")->engineVariable()->registerObserver(lumgen::observer::VariableHistory,
                                                                             &result);
    project->startAllAction()->trigger();
    ASSERT_TRUE(reaches(ExecutionState::Running));
    ASSERT_TRUE(waitFor([&] { return project->executionState() == ExecutionState::Terminated; }, 20s));
    EXPECT_EQ(project->getMode(), Owner::Mode_Edit);
    EXPECT_EQ(actions(), idle);
    ASSERT_TRUE(waitFor([&] { return !simulation()->isRefreshing(); }));
    EXPECT_EQ(project->execution()->getThread(), nullptr);
    EXPECT_EQ(project->execution()->getExecSession(), nullptr);
    EXPECT_FALSE(view.running(diagramNamed("Double")->engine())) << "left again";
    EXPECT_EQ(result.last(), "30");

    // The values the run ended with stay in sight, greyed, in the global-variable manager's table until
    // the project is edited; the variables keep their own values.
    const auto variable = project->getGlobalVariable("result");
    wirebench::variablemanager::Model table(nullptr, project);
    const auto cellOf = [&] { return table.item(table.row(variable), 2); };
    EXPECT_TRUE(project->showsLastRunValues());
    EXPECT_EQ(variable->shownValueText(), "30");
    EXPECT_EQ(variable->valueText(), "0");
    EXPECT_EQ(cellOf()->text(), "30");
    EXPECT_EQ(cellOf()->foreground().color(), QColor(Qt::gray));
    ASSERT_TRUE(project->getGlobalVariable("limit")->setValueText("4"));
    EXPECT_FALSE(project->showsLastRunValues());
    EXPECT_EQ(variable->shownValueText(), "0");
    EXPECT_EQ(cellOf()->text(), "0");
    EXPECT_NE(cellOf()->foreground().color(), QColor(Qt::gray));

    // A new run starts from the editor's values again.
    project->startAllAction()->trigger();
    ASSERT_TRUE(reaches(ExecutionState::Running));
    project->terminateAction()->trigger();
    ASSERT_TRUE(reaches(ExecutionState::Terminated));
}

TEST_F(RunTest, TheChartSceneShowsTheStepTheRunExecutesWithAThickFrameUntilTheRunEnds) {
    ASSERT_TRUE(project->getGlobalVariable("limit")->setValueText("1000000"));
    const auto chart = project->chartModel();
    const auto scene = wirebench::sfc::schematic::Model::create(chart);
    using StepItem = wirebench::sfc::schematic::StepItem;
    /// The names of the steps drawn as executing.
    const auto thick = [&] {
        QStringList names;
        for (const auto& entry : scene->graphicsItems())
            if (auto* step = dynamic_cast<StepItem*>(entry.second); step && step->penWidth() == 3.0)
                names.append(step->nameEditor()->text());
        return names;
    };
    EXPECT_TRUE(thick().isEmpty());
    project->startAllAction()->trigger();
    ASSERT_TRUE(reaches(ExecutionState::Running));
    // The demo stays in its initial step "Count" while it counts towards the limit.
    ASSERT_TRUE(waitFor([&] { return thick() == QStringList{"Count"}; })) << thick().join(", ").toStdString();
    ASSERT_EQ(chart->activeSteps().size(), 1u);
    EXPECT_EQ(scene->graphicsItem(*chart->activeSteps().begin())->penWidth(), 3.0);
    project->terminateAction()->trigger();
    ASSERT_TRUE(reaches(ExecutionState::Terminated));
    ASSERT_TRUE(waitFor([&] { return thick().isEmpty(); }));
}

TEST_F(RunTest, TheDiagramsValueLabelsShowTheRunsValuesAsTheRefreshPollsThem) {
    ASSERT_TRUE(project->getGlobalVariable("limit")->setValueText("1000000"));
    const auto diagram = diagramNamed("Count");
    ASSERT_TRUE(diagram);
    const auto scene = wirebench::sdf::schematic::Model::create(diagram);
    scene->setShowData(true);
    // The label of the "count" writer's input.
    wirebench::sdf::schematic::ValueItem* label = nullptr;
    for (wirebench::sdf::schematic::ActorItem* block : scene->actorItems())
        for (wirebench::sdf::schematic::ConnectorItem* connector : block->connectorItems())
            if (scene->data(block->index(), wirebench::sdf::model::NameRole).toString() == "count" &&
                scene->data(connector->index(), wirebench::sdf::model::NameRole).toString() == "new_value")
                label = connector->valueItem();
    ASSERT_TRUE(label);
    EXPECT_TRUE(label->isVisible());
    const QString before = label->text();

    project->startAllAction()->trigger();
    ASSERT_TRUE(reaches(ExecutionState::Running));
    ASSERT_TRUE(waitFor([&] { return label->text().toDouble() >= 3; })) << label->text().toStdString();
    project->suspendAction()->trigger();
    ASSERT_TRUE(reaches(ExecutionState::Suspended));
    keepProcessing(100ms);
    const QString held = label->text();
    keepProcessing(300ms);
    EXPECT_EQ(label->text(), held) << "no refresh while suspended";
    project->terminateAction()->trigger();
    ASSERT_TRUE(reaches(ExecutionState::Terminated));
    ASSERT_TRUE(waitFor([&] { return !simulation()->isRefreshing(); }));
    // Back in editing, the label keeps the value the run ended with until the project is edited.
    keepProcessing(100ms);
    EXPECT_EQ(label->text(), held);
    ASSERT_TRUE(project->getGlobalVariable("limit")->setValueText("5"));
    EXPECT_EQ(label->text(), before);
}

/// Runs that lose a device they use: a disconnection ends the run as Stop does, with the devices' state shown.
class DeviceLossTest : public SystemFixture {
protected:
    void TearDown() override {
        SystemFixture::TearDown();
        if (robot)
            robot->stop();
        qunsetenv("VANVIEW_CAMERA_SEQUENCES");
    }

    bool open(const QString& path) {
        project = manager().createProjectFromFile(QFileInfo(path));
        return project != nullptr;
    }
    wirebench::project::DevicePtr device(const QString& name) const {
        for (const auto& device : project->devices())
            if (device->name() == name)
                return device;
        return nullptr;
    }
    /// Connects the device as its dialog does; whether it came up.
    bool connect(const wirebench::project::DevicePtr& device) {
        device->deviceInstance()->connect();
        return waitFor([&] { return device->isConnected(); }, 15s);
    }
    /// Starts all; whether the run came up.
    bool startAll() {
        project->startAllAction()->trigger();
        return waitFor([&] { return project->executionState() == ExecutionState::Running; });
    }
    /// Whether the run is over, the project edited again and the actions as before the run.
    bool ended() const {
        return project->executionState() == ExecutionState::Terminated && project->getMode() == Owner::Mode_Edit &&
               !project->execution()->getThread() && project->startAllAction()->isEnabled() &&
               !project->terminateAction()->isEnabled();
    }

    std::unique_ptr<vantrosim::Simulator> robot;
    Project* project = nullptr;
};

TEST_F(DeviceLossTest, ARunEndsWhenTheRobotItDrivesGoesAway) {
    vantrosim::Options options;
    options.port = 0;
    robot = std::make_unique<vantrosim::Simulator>(options);
    robot->start();
    ASSERT_TRUE(open(editor_test::example("robot_wander/wander.tbp2")));
    // It would stop after its third turn.
    ASSERT_TRUE(project->getGlobalVariable("maxTurns")->setValueText("1000000"));
    const auto vantro = device("Vantro");
    ASSERT_TRUE(vantro);
    vantro->deviceInstance()->getConfigVar("ipAddress")->write(
        orvek::core::variant::Variant(QString("127.0.0.1:%1").arg(robot->port()).toStdString()));
    ASSERT_TRUE(connect(vantro)) << logText();
    ASSERT_TRUE(startAll());
    keepProcessing(300ms);
    ASSERT_FALSE(ended()) << "it drives";

    robot->stop();
    ASSERT_TRUE(waitFor([&] { return ended(); }, 15s)) << logText();
    EXPECT_FALSE(vantro->isConnected());
    EXPECT_TRUE(logged("Disconnected from device \"Vantro\".")) << logText();
    EXPECT_TRUE(logged("A device has been disconnected. Program will be terminated."));
}

TEST_F(DeviceLossTest, ARunEndsWhenTheCamerasPictureSequenceRunsOut) {
    // The first three pictures of the tracking example: the tracked disc never reaches the right side, and the
    // camera gives up after its 51st cycle without a picture.
    editor_test::TempFolder folder;
    ASSERT_TRUE(QDir().mkpath(folder.path("frames")));
    for (const char* name : {"frame_00.png", "frame_01.png", "frame_02.png"})
        ASSERT_TRUE(QFile::copy(editor_test::example("vision_tracking/frames/") + name, folder.path("frames/") + name));
    qputenv("VANVIEW_CAMERA_SEQUENCES", folder.path("frames").toUtf8());
    ASSERT_TRUE(open(editor_test::example("vision_tracking/tracking.tbp2")));
    const auto camera = device("Camera");
    ASSERT_TRUE(camera);
    ASSERT_TRUE(connect(camera)) << logText();
    ASSERT_TRUE(startAll());
    ASSERT_TRUE(waitFor([&] { return ended(); }, 20s)) << logText();
    EXPECT_FALSE(camera->isConnected());
    EXPECT_TRUE(logged("Disconnected from device \"Camera\".")) << logText();
    EXPECT_TRUE(logged("A device has been disconnected. Program will be terminated."));
    EXPECT_NE(project->getGlobalVariable("segments")->shownValueText(), "0") << "the pictures were tracked";
}

} // namespace
