#pragma once

// The contract between the tests and the test plug-in module. Everything the tests call is
// virtual, so the test program needs no symbol of the module.

#include <string>
#include <vector>

namespace lumutiltest {

class TestObject {
public:
    virtual ~TestObject() = default;
    virtual void remove() = 0;
    virtual std::string id() const = 0;
};

class TestInterface {
public:
    virtual ~TestInterface() = default;
    virtual void init() const = 0;
    virtual void deinit() const = 0;
    /// A new object for the id "known", null for any other id. The id "throwing" gives an object
    /// whose remove() throws, and makes the next deinit() throw.
    virtual TestObject* create(const std::string& id) const = 0;
    /// What happened to the interface and its objects, in order.
    virtual std::vector<std::string> events() const = 0;
    virtual void clearEvents() const = 0;
};

} // namespace lumutiltest

/// The entry symbol of the test module.
#define LUMUTIL_TEST_ENTRY "lumutilTestEntry"
