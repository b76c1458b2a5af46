// A plug-in module for the loader tests: its entry symbol hands out a static interface object that
// records every call it gets.

#include "TestPluginApi.h"

#include <stdexcept>

namespace {

using lumutiltest::TestInterface;
using lumutiltest::TestObject;

class RecordingInterface : public TestInterface {
public:
    void init() const override { events_.push_back("init"); }
    void deinit() const override {
        events_.push_back("deinit");
        if (failDeinit_) {
            failDeinit_ = false;
            throw std::runtime_error("deinit broke");
        }
    }
    TestObject* create(const std::string& id) const override;
    std::vector<std::string> events() const override { return events_; }
    void clearEvents() const override { events_.clear(); }
    void record(const std::string& event) const { events_.push_back(event); }
    void failNextDeinit() const { failDeinit_ = true; }

private:
    mutable std::vector<std::string> events_;
    mutable bool failDeinit_ = false;
};

class RecordingObject : public TestObject {
public:
    RecordingObject(const RecordingInterface& owner, const std::string& id) : owner_(owner), id_(id) {}
    void remove() override {
        owner_.record("remove " + id_);
        const bool fails = id_ == "throwing";
        delete this;
        if (fails)
            throw 42; // not even a std::exception
    }
    std::string id() const override { return id_; }

private:
    const RecordingInterface& owner_;
    std::string id_;
};

TestObject* RecordingInterface::create(const std::string& id) const {
    record("create " + id);
    // "throwing": an object whose remove() throws, and the next deinit() throws too.
    if (id == "throwing")
        failNextDeinit();
    return id == "known" || id == "throwing" ? new RecordingObject(*this, id) : nullptr;
}

} // namespace

extern "C" __attribute__((visibility("default"))) void lumutilTestEntry(const TestInterface** out) {
    static const RecordingInterface interface;
    *out = &interface;
}
