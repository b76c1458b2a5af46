// The robot device as a whole with its cameras, scanners, chargers, arms and fleet link: what a run publishes from
// the simulated robot and what the owner thread publishes between runs, and every direct command of its editor
// pages and of the program upload, answered connected and not, including the numbers and values that are no command.

#include "RobotFixture.h"

#include <Vantro.h>

#include <vantro/SimulationDirectExecRole.h>

#include <orvek/core/LaserScanMessage.h>
#include <orvek/core/Vector.h>
#include <orvek/core/image/Image.h>

#include <cstdlib>

namespace {

using namespace vantrotest;
using orvek::core::Vector;
using orvek::smartsoft::JobList;
using vantro::SimulationDirectExecRole;

Variant command(int number) { return Variant(static_cast<SimulationDirectExecRole>(number)); }

/// A robot with two cameras and two laser scanners, as the robot API counts them too.
class VantroRunTest : public RobotTest {
protected:
    vantrosim::Options simulatorOptions() const override {
        vantrosim::Options options = RobotTest::simulatorOptions();
        options.cameras = 2;
        options.laserRangeFinders = 2;
        return options;
    }

    void SetUp() override {
        RobotTest::SetUp();
        ::setenv("ORVEK_VANTRO_CAMERAS", "2", 1);
        ::setenv("ORVEK_VANTRO_LASER_RANGE_FINDERS", "2", 1);
        values_.setConfig("ipAddress", Variant(address()));
        device_ = std::make_unique<vantro::Vantro>(delegate_, nullptr);
        ::unsetenv("ORVEK_VANTRO_CAMERAS");
        ::unsetenv("ORVEK_VANTRO_LASER_RANGE_FINDERS");
    }
    void TearDown() override {
        device_.reset();
        RobotTest::TearDown();
    }

    void connect() {
        device_->open();
        ASSERT_TRUE(waitFor([&] { return device_->connectionState() == 3; }));
    }

    /// Read and write passes until `done` holds (at most 10 s); the test's thread is the execution thread.
    bool runUntil(const std::function<bool()>& done) {
        return waitFor([&] {
            device_->read();
            device_->write();
            return done();
        });
    }

    /// Waits until the simulated robot has received a command named `name`.
    bool received(const std::string& name) const {
        return waitFor([&] { return !commands(*simulator_, name).empty(); });
    }

    std::unique_ptr<vantro::Vantro> device_;
};

TEST_F(VantroRunTest, ARunPublishesOnlyTheCountedCameraAndScannerAndAsksForTheConfiguredSize) {
    connect();
    values_.setState("numCameras1", Variant(1u));
    values_.setState("numLaserRangeFinders1", Variant(1u));
    values_.setConfig("camera1_resolution", Variant(Vector<unsigned int>{160, 120}));
    values_.take();
    device_->start();
    // The start publishes the arm's limits and the fleet's job list before the first read pass.
    std::vector<std::string> started;
    for (const Event& event : values_.take())
        started.push_back(event.what);
    EXPECT_EQ(started, (std::vector<std::string>{"input manipulator_limits", "input num_axes_found",
                                                 "state smartsoft_joblist"}));

    ASSERT_TRUE(runUntil([&] {
        return values_.input("cameraImage1").value<orvek::core::image::Image>().width() == 160 &&
               values_.count("input scan1") > 1;
    }));
    EXPECT_EQ(values_.count("input scan0") + values_.count("input cameraImage0"), 0u);
    EXPECT_EQ(values_.input("scan1").value<orvek::core::LaserScanMessage>().frame_id, "laser1");
    EXPECT_TRUE(values_.input("cameraFrequency1").is<float>());
    EXPECT_EQ(commands(*simulator_, "Camera::setFormat").front(),
              R"({"camera":1,"width":160,"height":120,"format":"mjpg"})");
    device_->stop();
}

TEST_F(VantroRunTest, BetweenRunsChargerReportsAreStoredButInputsAreNotWritten) {
    connect();
    values_.take();
    keepProcessing(std::chrono::milliseconds(1200));
    EXPECT_GE(values_.count("state charger0_state"), 1u);
    for (const Event& event : values_.take())
        EXPECT_NE(event.what.rfind("input", 0), 0u) << event.what;

    // In a run the battery and the battery packs are published too.
    device_->start();
    ASSERT_TRUE(runUntil([&] { return values_.count("input power_voltage") > 0; }));
    ASSERT_TRUE(runUntil([&] { return values_.count("input kordan_voltages") > 0; }));
    device_->stop();
}

TEST_F(VantroRunTest, TheDirectCommandsAnswerAsTheirPagesExpect) {
    EXPECT_EQ(device_->simulationDirectExec(command(1005), Variant()), Variant(-1)) << "right after construction";
    // No job list has come yet: an empty one.
    const Variant jobs = device_->simulationDirectExec(command(1015), Variant());
    ASSERT_TRUE(jobs.is<JobList>());
    EXPECT_TRUE(jobs.get<JobList>()->constData()->container.isEmpty());

    connect();
    EXPECT_EQ(device_->simulationDirectExec(command(1005), Variant()), Variant(3));
    EXPECT_EQ(device_->simulationDirectExec(command(1003), Variant()), Variant(0));
    EXPECT_EQ(device_->simulationDirectExec(command(1012), Variant(true)), Variant(0));

    // Everything that is no command asks for the address of the robot's program upload: the simulated robot takes
    // uploads on its protocol's port, and says so.
    const std::string upload = "127.0.0.1:" + std::to_string(simulator_->port());
    for (const Variant& other : {command(1004), command(1011), command(1013), command(0), command(2000),
                                 Variant(std::string("GET_HTTP_ADDRESS")), Variant(1005), Variant()})
        EXPECT_EQ(device_->simulationDirectExec(other, Variant()), Variant(upload)) << other.toString();

    // The arm: torque, the three power lines, storing the current pose (from the readings of a run's read pass).
    EXPECT_TRUE(device_->simulationDirectExec(command(1006), Variant()).isEmpty());
    EXPECT_TRUE(device_->simulationDirectExec(command(1008), Variant(true)).isEmpty());
    EXPECT_TRUE(device_->simulationDirectExec(command(1009), Variant(0)).isEmpty());
    EXPECT_TRUE(device_->simulationDirectExec(command(1010), Variant(1u)).isEmpty());
    ASSERT_TRUE(received("Grappler::setPowerEnabled"));
    ASSERT_TRUE(waitFor([&] { return commands(*simulator_, "Grappler::setPowerEnabled").size() == 3; }));
    EXPECT_EQ(commands(*simulator_, "Grappler::toggleTorque").size(), 1u);
    EXPECT_EQ(commands(*simulator_, "Grappler::setPowerEnabled"),
              (std::vector<std::string>{R"({"axis":0,"enabled":true})", R"({"axis":1,"enabled":false})",
                                        R"({"axis":2,"enabled":true})"}));
    device_->start();
    ASSERT_TRUE(runUntil([&] { return values_.count("input manipulator_readings") > 0; }));
    values_.setConfig("num_pos", Variant(0));
    values_.setConfig("num_pos_max", Variant(20));
    EXPECT_TRUE(device_->simulationDirectExec(command(1007), Variant()).isEmpty());
    EXPECT_EQ(values_.configValue("pos0").value<Vector<float>>().size(), 6u) << "three axes, each with speed 10";
    EXPECT_EQ(values_.configValue("num_pos"), Variant(1));

    // The chargers' errors, by index within the list only.
    for (const Variant& index : {Variant(-1), Variant(3), Variant(1)})
        EXPECT_TRUE(device_->simulationDirectExec(command(1014), index).isEmpty());
    ASSERT_TRUE(received("Charger::clearError"));
    EXPECT_EQ(commands(*simulator_, "Charger::clearError"), std::vector<std::string>{R"({"charger":1})"});

    // The job list the device published last.
    ASSERT_TRUE(runUntil([&] { return values_.count("state smartsoft_joblist") > 1; }));
    EXPECT_EQ(device_->simulationDirectExec(command(1015), Variant()).value<JobList>(),
              values_.stateValue("smartsoft_joblist").value<JobList>());
    device_->stop();

    device_->close();
    EXPECT_EQ(device_->simulationDirectExec(command(1005), Variant()), Variant(-1));
}

TEST_F(VantroRunTest, WithoutARobotTheCommandsAreAnsweredAndReachNothing) {
    const std::pair<const char*, const char*> addresses[] = {
        {"robot.local", "robot.local"}, {":9720", "9720"}, {"::robot:1", "robot"}, {"", ""}};
    for (const auto& [address, host] : addresses) {
        device_->com().setAddress(address);
        EXPECT_EQ(device_->simulationDirectExec(Variant(std::string("GET_HTTP_ADDRESS")), Variant()),
                  Variant(std::string(host)))
            << address;
    }
    for (const int number : {1003, 1005, 1006, 1007, 1008, 1009, 1010, 1012, 1014, 1015})
        EXPECT_NO_THROW(device_->simulationDirectExec(command(number), Variant(0))) << number;
    EXPECT_EQ(device_->simulationDirectExec(command(1005), Variant()), Variant(-1));
    EXPECT_EQ(simulator_->clientsServed(), 0u);
    EXPECT_TRUE(simulator_->commands().empty());
    EXPECT_EQ(values_.count("config num_pos"), 0u) << "no room: num_pos_max is not set";
}

} // namespace
