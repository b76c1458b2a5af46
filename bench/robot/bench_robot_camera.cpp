// Camera pictures of 640 x 480 at 30 per second through the robot API: a client pumps every 10 ms, as a run with a
// cycle of 0.01 s does, and copies each picture into an image value as a camera sub-device would. Prints the pictures
// received per second, the pump time of the pumps that delivered a picture, and the pictures' age when they were
// delivered (which stays flat when no backlog builds up). The pump time is given on the wall clock and as the
// thread's CPU time, which leaves out the time a loaded machine gave other processes.
//
// Usage: bench_robot_camera [seconds, default 10]

#include "BenchStats.h"

#include <vantrosim/Simulator.h>

#include <orvek/core/image/Image.h>
#include <orvek/vantro/api2/Api2.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

using namespace orvek::vantro::api2;
using Clock = std::chrono::steady_clock;

namespace {

struct PictureSink : Camera {
    int pictures = 0;
    unsigned int timestamp = 0;
    orvek::core::image::Image last;
    void imageReceivedEvent(const unsigned char* data, unsigned int size, unsigned int width, unsigned int height,
                            unsigned int channels, unsigned int stamp) override
    {
        orvek::core::image::Image image(static_cast<int>(width), static_cast<int>(height), static_cast<int>(channels));
        if (image.data().size() == size) {
            std::memcpy(image.mutableData().data(), data, size);
        }
        last = std::move(image);
        timestamp = stamp;
        ++pictures;
    }
};

struct Link : Com {
    bool up = false;
    void comConnectedEvent() override { up = true; }
};

double milliseconds(Clock::duration duration)
{
    return std::chrono::duration<double, std::milli>(duration).count();
}

// The calling thread's CPU time in ms: what the pump costs without the time other processes took the core.
double threadCpuMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

} // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::atof(argv[1]) : 10.0;
    vantrosim::Options options;
    options.port = 0;
    // The simulator stamps pictures with its uptime, counted from its construction.
    const auto started = Clock::now();
    vantrosim::Simulator simulator(options);
    simulator.start();

    Link com;
    PictureSink camera;
    camera.setComId(com.id());
    com.setAddress("127.0.0.1:" + std::to_string(simulator.port()));
    com.connectToServer(true);
    com.processEvents();
    if (!com.up) {
        std::fprintf(stderr, "bench_robot_camera: cannot connect\n");
        return 1;
    }
    camera.setCameraNumber(0);
    camera.setFormat(640, 480, "mjpg");
    // Let the format change settle before measuring.
    while (camera.last.width() != 640) {
        com.processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    std::vector<double> pumpPerPicture;
    std::vector<double> cpuPerPicture;
    std::vector<double> age;
    const int before = camera.pictures;
    const auto begin = Clock::now();
    auto next = begin;
    while (Clock::now() - begin < std::chrono::duration<double>(seconds)) {
        next += std::chrono::milliseconds(10);
        std::this_thread::sleep_until(next);
        const int seen = camera.pictures;
        const auto pumpStart = Clock::now();
        const double cpuStart = threadCpuMilliseconds();
        com.processEvents();
        const double cpuEnd = threadCpuMilliseconds();
        const auto pumpEnd = Clock::now();
        if (camera.pictures > seen) {
            pumpPerPicture.push_back(milliseconds(pumpEnd - pumpStart) / (camera.pictures - seen));
            cpuPerPicture.push_back((cpuEnd - cpuStart) / (camera.pictures - seen));
            age.push_back(milliseconds(pumpEnd - started) - camera.timestamp);
        }
    }
    const double elapsed = std::chrono::duration<double>(Clock::now() - begin).count();
    std::printf("camera 640x480: %.1f pictures per second delivered over %.1f s\n",
                (camera.pictures - before) / elapsed, elapsed);
    bench::printStats("client pump time per picture (wall clock)", pumpPerPicture);
    bench::printStats("client pump time per picture (thread CPU)", cpuPerPicture);
    bench::printStats("picture age at delivery (approximate)", age);
    if (age.size() > 20) {
        const std::size_t tenth = age.size() / 10;
        double first = 0, last = 0;
        for (std::size_t i = 0; i < tenth; ++i) {
            first += age[i];
            last += age[age.size() - 1 - i];
        }
        std::printf("mean picture age, first tenth %.2f ms, last tenth %.2f ms\n", first / tenth, last / tenth);
    }
    com.disconnectFromServer();
    return 0;
}
