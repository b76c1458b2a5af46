/*
 * Implements a scripted test backend over a State that the test and the backend share. Each method
 * locks the state's mutex and appends its call to the record before anything else, then throws any
 * failure scripted for it and updates the opened camera, the capture flag or the last format set.
 * currentFormat and sample read those fields back, so a test's script and the order of its calls
 * decide every answer.
 */
#include <orvek/camera/FakeBackend.h>

#include <orvek/core/Exception.h>

#include <utility>

namespace orvek::camera {

FakeBackend::FakeBackend(std::shared_ptr<State> state) : state_(std::move(state)) {}

void FakeBackend::failIfScripted(const std::string& operation) const
{
    // Reads the failures map without locking; every caller already holds the state's mutex.
    const auto failure = state_->failures.find(operation);
    if (failure != state_->failures.end()) {
        throw core::Exception(failure->second);
    }
}

core::StringList FakeBackend::cameras()
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->calls.push_back("cameras");
    return state_->cameras;
}

void FakeBackend::open(int index)
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->calls.push_back("open " + std::to_string(index));
    // Reset before any failure check, so a failed open leaves nothing open and capture stopped.
    state_->opened = -1;
    state_->capturing = false;
    // A scripted failure is thrown before the position is checked against the camera list.
    failIfScripted("open");
    if (index < 0 || index >= static_cast<int>(state_->cameras.size())) {
        throw core::Exception("No fake camera " + std::to_string(index) + ".");
    }
    state_->opened = index;
}

void FakeBackend::close()
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->calls.push_back("close");
    state_->opened = -1;
    state_->capturing = false;
}

void FakeBackend::start()
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->calls.push_back("start");
    failIfScripted("start");
    if (state_->opened < 0) {
        throw core::Exception("No fake camera open.");
    }
    state_->capturing = true;
}

void FakeBackend::stop()
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->calls.push_back("stop");
    // A scripted stop failure leaves capturing unchanged.
    failIfScripted("stop");
    state_->capturing = false;
}

// The flag is ignored: the same scripted formats are returned either way.
core::Vector<Format> FakeBackend::formats(bool)
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->calls.push_back("formats");
    return state_->opened < 0 ? core::Vector<Format>() : state_->formats;
}

void FakeBackend::setFormat(int id)
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->calls.push_back("setFormat " + std::to_string(id));
    failIfScripted("setFormat");
    // Any number is recorded; when no format has it, currentFormat falls back to the first one.
    // Example: with formats 0 and 1, setFormat 5 makes currentFormat report format 0.
    state_->formatSet = id;
}

Format FakeBackend::currentFormat()
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->calls.push_back("currentFormat");
    if (state_->opened < 0) {
        return Format();
    }
    // A scripted report takes precedence over the format last set.
    if (state_->reportedFormat) {
        return *state_->reportedFormat;
    }
    if (state_->formatSet) {
        for (const Format& format : state_->formats) {
            if (format.id == *state_->formatSet) {
                return format;
            }
        }
    }
    return state_->formats.empty() ? Format() : state_->formats.front();
}

core::image::Image FakeBackend::sample()
{
    std::lock_guard<std::mutex> lock(state_->mutex);
    state_->calls.push_back("sample");
    // Samples stay queued while capture does not run; none are used up.
    if (!state_->capturing || state_->samples.empty()) {
        return core::image::Image();
    }
    // A failing sample is removed before it throws, so the next call gives the sample after it.
    Sample next = std::move(state_->samples.front());
    state_->samples.pop_front();
    if (next.failure) {
        throw core::Exception(*next.failure);
    }
    return next.image;
}

} // namespace orvek::camera
