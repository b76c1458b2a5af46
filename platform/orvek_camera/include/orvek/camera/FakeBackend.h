#pragma once

// A camera backend that tests script: the cameras it lists, the formats it offers, the format it reports, the
// pictures and failures its samples give, and failures of its operations; it records every call.

#include <orvek/camera/Backend.h>

#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace orvek::camera {

class FakeBackend : public Backend {
public:
    /// One sample: a picture (possibly the empty image), or a failure with that message when `failure` is set.
    struct Sample {
        core::image::Image image;
        std::optional<std::string> failure;
    };

    /// The script and the record, shared by the test and the backend. Lock `mutex` to touch it while a camera
    /// over the backend may run on another thread.
    struct State {
        std::mutex mutex;
        core::StringList cameras;
        core::Vector<Format> formats;
        /// What currentFormat() reports while a camera is open: by default the format last set, else the first.
        std::optional<Format> reportedFormat;
        /// Given out in order by sample() while capture runs; empty images when none are left.
        std::deque<Sample> samples;
        /// Operations ("open", "start", "setFormat", "stop") that throw core::Exception with the message.
        std::map<std::string, std::string> failures;
        /// Every call, as "cameras", "open 1", "close", "start", "stop", "formats", "setFormat 2",
        /// "currentFormat" and "sample".
        std::vector<std::string> calls;
        /// The camera open now (-1: none), the last format set, and whether capture runs.
        int opened = -1;
        std::optional<int> formatSet;
        bool capturing = false;
    };

    explicit FakeBackend(std::shared_ptr<State> state);

    core::StringList cameras() override;
    void open(int index) override;
    void close() override;
    void start() override;
    void stop() override;
    core::Vector<Format> formats(bool all) override;
    void setFormat(int id) override;
    Format currentFormat() override;
    core::image::Image sample() override;

private:
    /// Throws the scripted failure of the operation, if any; called with the state's mutex held.
    void failIfScripted(const std::string& operation) const;

    std::shared_ptr<State> state_;
};

} // namespace orvek::camera
