// The robot device's camera in a run: what the read pass costs per 640 x 480 picture.
//
// 1. The camera sub-device alone: a picture event as the robot API delivers it (RGB, valid during the call) becomes
//    the device input "cameraImage0": one copy of the pixels (red and blue swapped on the way) into a new image with
//    the calibration attached, then the value is written. Passing that value on, as the device input, a unit output
//    and an edge do, copies a pointer.
// 2. The robot device against the simulated robot at 640 x 480 and 30 pictures per second: read passes every 10 ms
//    on this thread, as a run with a cycle of 0.01 s makes them; the time of each pass that delivered a picture, and
//    of the others (which deliver the robot's other readings only). Times are given on the wall clock and as the
//    thread's CPU time, which leaves out the time a loaded machine gave other processes.
//
// Usage: bench_robot_camera_pass [pictures for part 1, default 2000] [seconds for part 2, default 5]

#include "BenchStats.h"

#include <Camera.h>
#include <Vantro.h>

#include <vantrosim/Simulator.h>

#include <plugintest/Callbacks.h>

#include <orvek/core/Vector.h>
#include <orvek/core/image/Image.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <thread>
#include <vector>

using Clock = std::chrono::steady_clock;
using orvek::core::Variant;
using orvek::core::image::Image;

namespace {

double milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

// The calling thread's CPU time in ms: what a pass costs without the time other processes took the core.
double threadCpuMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

void cameraAlone(int pictures) {
    plugintest::DeviceVariables values;
    plugin::simulation::DeviceDelegate delegate(&values);
    vantro::MyCamera camera(delegate);
    camera.setCameraNumber(0);
    const double calibration[9] = {554, 320, 554, 240, 0, 0, 0, 0, 0};
    camera.calibrationChangedEvent(calibration, 9);
    std::vector<unsigned char> rgb(640 * 480 * 3);
    for (std::size_t i = 0; i < rgb.size(); ++i)
        rgb[i] = static_cast<unsigned char>(i * 7);

    std::vector<double> event, handOn;
    for (int i = 0; i < pictures; ++i) {
        const auto begin = Clock::now();
        camera.imageReceivedEvent(rgb.data(), static_cast<unsigned int>(rgb.size()), 640, 480, 3, 0);
        const auto published = Clock::now();
        // A unit reads the input and writes it to its output; an edge hands it to the next unit.
        const Variant input = values.readInput("cameraImage0");
        const Variant output = input;
        const Variant edge = output;
        const auto passed = Clock::now();
        if (!edge.value<Image>().sharesPixelsWith(input.value<Image>())) {
            std::fprintf(stderr, "bench_robot_camera_pass: a picture was copied on its way\n");
            std::exit(1);
        }
        event.push_back(milliseconds(published - begin));
        handOn.push_back(milliseconds(passed - published));
        values.take(); // the recorded writes, outside the measurement
    }
    std::printf("1. camera sub-device, %d pictures of 640x480:\n", pictures);
    bench::printStats("picture event to device input (copy, swap)", event);
    bench::printStats("input to unit output to edge (pointer copies)", handOn);
}

void deviceAgainstSimulator(double seconds) {
    vantrosim::Options options;
    options.port = 0;
    vantrosim::Simulator simulator(options);
    simulator.start();

    plugintest::DeviceVariables values;
    plugin::simulation::DeviceDelegate delegate(&values);
    values.set(values.config, "ipAddress", std::string("127.0.0.1:") + std::to_string(simulator.port()));
    values.set(values.config, "camera0_resolution", orvek::core::Vector<unsigned int>{640, 480});
    values.set(values.state, "numCameras0", 1u);
    vantro::Vantro device(delegate, nullptr);
    device.open();
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (device.connectionState() != 3 && Clock::now() < deadline) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (device.connectionState() != 3) {
        std::fprintf(stderr, "bench_robot_camera_pass: cannot connect to the simulated robot\n");
        std::exit(1);
    }

    device.start();
    const auto picture = [&] { return values.readInput("cameraImage0").value<Image>(); };
    // Let the format change settle before measuring.
    while (picture().width() != 640 && Clock::now() < deadline + std::chrono::seconds(10)) {
        device.read();
        device.write();
        values.take();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    std::vector<double> wall, cpu, cpuWithout;
    int pictures = 0;
    const auto begin = Clock::now();
    auto next = begin;
    while (Clock::now() - begin < std::chrono::duration<double>(seconds)) {
        next += std::chrono::milliseconds(10);
        std::this_thread::sleep_until(next);
        const Variant before = values.readInput("cameraImage0");
        const auto start = Clock::now();
        const double cpuStart = threadCpuMilliseconds();
        device.read();
        const double cpuEnd = threadCpuMilliseconds();
        const auto end = Clock::now();
        device.write();
        if (values.readInput("cameraImage0").getId() != before.getId()) {
            ++pictures;
            wall.push_back(milliseconds(end - start));
            cpu.push_back(cpuEnd - cpuStart);
        } else {
            cpuWithout.push_back(cpuEnd - cpuStart);
        }
        values.take();
    }
    device.stop();
    const double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
    std::printf("2. robot device against vantro_sim at 640x480: %.1f pictures per second over %.1f s\n",
                pictures / elapsed, elapsed);
    bench::printStats("read pass with a picture (wall clock)", wall);
    bench::printStats("read pass with a picture (thread CPU)", cpu);
    bench::printStats("read pass without a picture (thread CPU)", cpuWithout);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const int pictures = argc > 1 ? std::atoi(argv[1]) : 2000;
    const double seconds = argc > 2 ? std::atof(argv[2]) : 5.0;
    cameraAlone(pictures);
    deviceAgainstSimulator(seconds);
    return 0;
}
