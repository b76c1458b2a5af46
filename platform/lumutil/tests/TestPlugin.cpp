// A plug-in module for the loader tests: its entry symbol hands out a static interface object that
// records every call it gets.

#include "TestPluginApi.h"

namespace {

using lumutiltest::TestInterface;
using lumutiltest::TestObject;

class RecordingInterface : public TestInterface {
public:
    void init() const override { events_.push_back("init"); }
    void deinit() const override { events_.push_back("deinit"); }
    TestObject* create(const std::string& id) const override;
    std::vector<std::string> events() const override { return events_; }
    void clearEvents() const override { events_.clear(); }
    void record(const std::string& event) const { events_.push_back(event); }

private:
    mutable std::vector<std::string> events_;
};

class RecordingObject : public TestObject {
public:
    RecordingObject(const RecordingInterface& owner, const std::string& id) : owner_(owner), id_(id) {}
    void remove() override {
        owner_.record("remove " + id_);
        delete this;
    }
    std::string id() const override { return id_; }

private:
    const RecordingInterface& owner_;
    std::string id_;
};

TestObject* RecordingInterface::create(const std::string& id) const {
    record("create " + id);
    return id == "known" ? new RecordingObject(*this, id) : nullptr;
}

} // namespace

extern "C" __attribute__((visibility("default"))) void lumutilTestEntry(const TestInterface** out) {
    static const RecordingInterface interface;
    *out = &interface;
}
