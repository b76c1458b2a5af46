#pragma once

// A client of the simulated robot built on the robot API: a connection with the components the tests listen to,
// each recording what it received and on which thread; and what the simulator's tests share besides.

#include "ComRecorder.h"

#include <vantrosim/Simulator.h>

#include <orvek/vantro/api2/Api2.h>
#include <orvek/vantro/api2/protocol/Codec.h>
#include <orvek/vantro/api2/protocol/Socket.h>

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace simtest {

using namespace orvek::vantro::api2;

/// Counts the callbacks of a component and remembers the threads they ran on.
struct Calls {
    std::atomic<int> count{0};
    std::mutex mutex;
    std::vector<std::thread::id> threads;
    void note()
    {
        ++count;
        std::lock_guard<std::mutex> lock(mutex);
        if (threads.size() < 1000) {
            threads.push_back(std::this_thread::get_id());
        }
    }
};

struct BumperProbe : Bumper {
    Calls calls;
    std::atomic<bool> contact{false};
    void bumperEvent(bool hasContact) override
    {
        contact = hasContact;
        calls.note();
    }
};

struct OdometryProbe : Odometry {
    Calls calls;
    std::atomic<double> x{0};
    std::atomic<unsigned int> sequence{0};
    void readingsEvent(double px, double, double, unsigned int s) override
    {
        x = px;
        sequence = s;
        calls.note();
    }
};

struct DistanceProbe : DistanceSensorArray {
    Calls calls;
    std::mutex mutex;
    std::vector<float> distances;
    std::vector<float> voltages;
    void distancesChangedEvent(const float* values, unsigned int size) override
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            distances.assign(values, values + size);
        }
        calls.note();
    }
    void voltagesChangedEvent(const float* values, unsigned int size) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        voltages.assign(values, values + size);
    }
};

struct InputProbe : DigitalInputArray {
    std::mutex mutex;
    std::vector<int> values;
    void valuesChangedEvent(const int* v, unsigned int size) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        values.assign(v, v + size);
    }
};

/// A client of the simulator at 127.0.0.1:port.
struct Client {
    explicit Client(std::uint16_t port)
    {
        for (ComObject* component : std::initializer_list<ComObject*>{&bumper, &odometry, &distances, &inputs,
                                                                      &drive, &output}) {
            component->setComId(com.id());
        }
        output.setOutputNumber(3);
        com.setAddress("127.0.0.1:" + std::to_string(port));
    }

    /// Connects and pumps until connected (true) or closed (false); what went wrong is in `com.events`.
    bool connect()
    {
        com.connectToServer(false);
        return api2test::pumpUntil(com, [this] { return com.has("connected") || com.has("closed"); })
            && com.has("connected");
    }

    std::string eventsText() const
    {
        std::string text;
        for (const auto& event : com.events) {
            text += event + "; ";
        }
        return text;
    }

    api2test::ComRecorder com;
    BumperProbe bumper;
    OdometryProbe odometry;
    DistanceProbe distances;
    InputProbe inputs;
    OmniDrive drive;
    DigitalOutput output;
};

/// Options of an in-process simulator for a test: a free port, everything else as by default.
inline vantrosim::Options testOptions()
{
    vantrosim::Options options;
    options.port = 0;
    return options;
}

/// A plain TCP connection to 127.0.0.1:port (invalid when it failed).
inline orvek::vantro::api2::protocol::Fd connectRaw(std::uint16_t port)
{
    std::string error;
    return orvek::vantro::api2::protocol::connectTcp("127.0.0.1", port, 5000, -1, 5000, error);
}

/// A connection that has sent the bytes (invalid when either failed).
inline orvek::vantro::api2::protocol::Fd connectSending(std::uint16_t port, const std::string& bytes)
{
    orvek::vantro::api2::protocol::Fd connection = connectRaw(port);
    std::string error;
    if (connection.valid()
        && !orvek::vantro::api2::protocol::sendAll(connection.get(), bytes.data(), bytes.size(), error)) {
        connection.reset();
    }
    return connection;
}

/// The greeting of a client of the protocol's version.
inline std::string greeting(const std::string& name)
{
    const std::vector<std::uint8_t> bytes =
        orvek::vantro::api2::protocol::Writer(orvek::vantro::api2::protocol::Type::Hello)
            .u32(orvek::vantro::api2::protocol::version)
            .text(name)
            .finish();
    return std::string(bytes.begin(), bytes.end());
}

/// The bytes of a file (empty when it cannot be read).
inline std::string readFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    std::string bytes(in ? static_cast<std::size_t>(in.tellg()) : 0, '\0');
    in.seekg(0);
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

/// A fresh directory for the files of one test, removed with it.
struct TempDir {
    TempDir()
    {
        static int counter = 0;
        path = std::filesystem::temp_directory_path()
            / ("vantrosim_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(path);
    }
    ~TempDir() { std::filesystem::remove_all(path); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    std::filesystem::path path;
};

} // namespace simtest
