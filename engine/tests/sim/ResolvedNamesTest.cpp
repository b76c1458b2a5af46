// The names a plug-in passes, resolved to their sessions once: found again by address and characters, whatever
// buffer a caller passes them in and on whatever thread, and still found where they cannot be remembered.

#include <engine/sim/session/ResolvedNames.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using lumgen::sim::session::ResolvedNames;
using lumgen::sim::session::SessionIndex;
using lumgen::sim::session::VariableSession;

namespace {

/// Names over sessions that are only addresses (the names never touch their sessions), remembered in a room of the
/// fixture's own under the tag 0, as a unit's session keeps one for its names.
class ResolvedNamesTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::map<std::string, std::shared_ptr<VariableSession>> sessions;
        for (std::size_t i = 0; i < names.size(); ++i)
            sessions[names[i]] = std::shared_ptr<VariableSession>(std::shared_ptr<void>(), sessionOf(i));
        index = SessionIndex(sessions);
        entries.resize(ResolvedNames::roomFor(index));
        room.attach(entries.data(), entries.size());
        resolved.attach(index, room, 0, false);
    }

    VariableSession* sessionOf(std::size_t i) { return reinterpret_cast<VariableSession*>(&places[i]); }

    const std::vector<std::string> names{"x", "func", "a", "b", "timescale_minimum"};
    // Sessions lie at addresses of 8 bytes' alignment at least.
    std::uint64_t places[5] = {};
    SessionIndex index;
    std::vector<ResolvedNames::Entry> entries;
    ResolvedNames::Room room;
    ResolvedNames resolved;
};

TEST_F(ResolvedNamesTest, ANameIsSearchedOnceAndThenFoundByItsAddressAndCharacters) {
    for (int call = 0; call < 3; ++call) {
        bool remembered = false;
        EXPECT_EQ(resolved.find("func", &remembered), sessionOf(1));
        EXPECT_EQ(remembered, call == 0);
    }
    EXPECT_EQ(resolved.rememberedCount(), 1u);
    ASSERT_EQ(room.count(), 1u);
    EXPECT_EQ(room.target(0), sessionOf(1));
    // The same characters at another address: the same session, remembered under that address too.
    const std::string other = "func";
    EXPECT_EQ(resolved.find(other.c_str()), sessionOf(1));
    EXPECT_EQ(resolved.rememberedCount(), 2u);
}

TEST_F(ResolvedNamesTest, OneBufferForSeveralNamesFindsEachNameItHolds) {
    char buffer[8];
    for (int round = 0; round < 2; ++round)
        for (std::size_t i : {0u, 2u, 3u}) {
            std::strcpy(buffer, names[i].c_str());
            EXPECT_EQ(resolved.find(buffer), sessionOf(i)) << names[i];
        }
    EXPECT_EQ(resolved.rememberedCount(), 3u);
}

TEST_F(ResolvedNamesTest, NamesThatAreNotRememberedAreFoundAllTheSame) {
    bool remembered = false;
    EXPECT_EQ(resolved.find("timescale_minimum", &remembered), sessionOf(4)); // too long to remember
    EXPECT_EQ(resolved.find("y", &remembered), nullptr);                      // no such variable
    EXPECT_EQ(resolved.find(nullptr, &remembered), nullptr);                  // the empty name
    EXPECT_FALSE(remembered);
    EXPECT_EQ(resolved.rememberedCount(), 0u);

    // More addresses than the room holds: the names beyond it are searched each time.
    std::vector<std::string> copies(entries.size() + 3, "a");
    for (const std::string& copy : copies)
        EXPECT_EQ(resolved.find(copy.c_str()), sessionOf(2));
    EXPECT_EQ(resolved.rememberedCount(), entries.size());
    for (const std::string& copy : copies)
        EXPECT_EQ(resolved.find(copy.c_str()), sessionOf(2));
}

TEST_F(ResolvedNamesTest, NamesSharingARoomFindTheSessionsOfTheirOwnIndex) {
    // A unit's inputs and outputs remember their names in one room, where one literal may name an input of one
    // and an output of the other.
    std::map<std::string, std::shared_ptr<VariableSession>> outputSessions;
    outputSessions["x"] = std::shared_ptr<VariableSession>(std::shared_ptr<void>(), sessionOf(4));
    outputSessions["y"] = std::shared_ptr<VariableSession>(std::shared_ptr<void>(), sessionOf(3));
    const SessionIndex outputIndex(outputSessions);
    std::vector<ResolvedNames::Entry> storage(ResolvedNames::roomFor(index) + ResolvedNames::roomFor(outputIndex));
    ResolvedNames::Room shared;
    shared.attach(storage.data(), storage.size());
    ResolvedNames inputs;
    ResolvedNames outputs;
    inputs.attach(index, shared, 0, false);
    outputs.attach(outputIndex, shared, 1, false);
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(inputs.find("x"), sessionOf(0));
        EXPECT_EQ(outputs.find("x"), sessionOf(4));
        EXPECT_EQ(outputs.find("y"), sessionOf(3));
        EXPECT_EQ(inputs.find("y"), nullptr);
        EXPECT_EQ(inputs.find("func"), sessionOf(1));
    }
    // The room keeps them in the order they were first named: the inputs' "x", the outputs' "x" and "y", the
    // inputs' "func".
    ASSERT_EQ(shared.count(), 4u);
    EXPECT_EQ(inputs.rememberedCount(), 2u);
    EXPECT_EQ(shared.target(3), sessionOf(1));
    EXPECT_EQ(outputs.rememberedCount(), 2u);
    EXPECT_EQ(shared.target(1), sessionOf(4));
}

TEST_F(ResolvedNamesTest, FindersOnSeveralThreadsAtOnceFindTheirSessions) {
    std::vector<std::thread> threads;
    std::vector<int> wrong(4, 0);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([this, t, &wrong] {
            // Each thread names the variables by literals and by a buffer of its own.
            char buffer[8];
            for (int i = 0; i < 2000; ++i) {
                const std::size_t n = static_cast<std::size_t>((i + t) % 4);
                std::strcpy(buffer, names[n].c_str());
                if (resolved.find(buffer) != sessionOf(n))
                    ++wrong[t];
                if (resolved.find("b") != sessionOf(3))
                    ++wrong[t];
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(wrong, std::vector<int>(4, 0));
    EXPECT_LE(resolved.rememberedCount(), entries.size());
}

} // namespace
