/*
 * Tests VariableSession, the run-time copy of a model Variable: writes and reads stay in the
 * session, pollHistory hands the values written since the last poll, with any changed properties,
 * to observers of VariableHistory on the variable as a HistoryPayload, and the history's depth
 * follows the registerBufferSize and deregisterBufferSize requests. The fixture builds a fresh
 * type registry with int32 and a variable "speed" that starts at 42; poll() compares the
 * Recorder's notes before and after one pollHistory so each test sees only what that poll
 * delivered. The threaded tests run inside bounded, so a deadlock ends the run, and check that
 * deliveries come whole, in order and at most once.
 */
#include <engine/model/TypeRegistry.h>
#include <engine/model/Variable.h>
#include <engine/sim/session/VariableSession.h>

#include <common/AllocationCount.h>
#include <common/TypeList.h>
#include <sim/SimTestSupport.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using lumgen::model::TypeRegistry;
using lumgen::model::Variable;
using lumgen::model::VariableType;
using lumgen::sim::session::HistoryPayload;
using lumgen::sim::session::VariableSession;
using lumgen::test::Recorder;
using lumgen::test::allocations;
using orvek::core::variant::Variant;
namespace roles = lumgen::observer;

namespace {

using Values = std::vector<int>;

/// One delivery of a poll, read back from its payload.
struct Delivery {
    // The delivered values as ints, oldest first.
    Values values;
    // The payload's property buffer, expected on every delivery.
    std::shared_ptr<plugin::gui::PropertyBuffer> properties;
};

/// A session over an int32 variable "speed" whose model value is 42, with an observer of the
/// variable's histories.
class VariableSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears any types a previous test left, so only the int32 declared here is known;
        // TearDown clears them again.
        TypeRegistry::done();
        lumgen::test::declareTypes({{"int32", "0"}});
        const auto type = lumgen::test::listedType("int32");
        const auto variableType = VariableType::create(type, "speed");
        variableType->setInitialValue(type, "42");
        variable = Variable::create(variableType, type, VariableType::ReadWrite);
        session = VariableSession::create(*variable);
        // Histories are observed on the model variable: the session's polls announce through it,
        // which poll() checks as the note's source.
        variable->registerObserver(roles::VariableHistory, &histories);
    }
    void TearDown() override { TypeRegistry::done(); }

    /// Polls and returns what this poll delivered (nothing when it notified nothing).
    std::vector<Delivery> poll() {
        // Notes up to this index belong to earlier polls and are skipped.
        const std::size_t before = histories.notes().size();
        session->pollHistory();
        std::vector<Delivery> result;
        const auto notes = histories.notes();
        for (std::size_t i = before; i < notes.size(); ++i) {
            EXPECT_EQ(notes[i].source, static_cast<roles::Observable*>(variable.get()));
            const auto* payload = notes[i].payload.get<HistoryPayload>();
            // A payload of another type counts as a failure but does not stop the remaining notes
            // from being read.
            if (!payload) {
                ADD_FAILURE() << "payload is not a history pair";
                continue;
            }
            Delivery delivery;
            for (const Variant& value : *payload->first)
                delivery.values.push_back(value.toInt());
            delivery.properties = payload->second;
            EXPECT_TRUE(delivery.properties);
            result.push_back(delivery);
        }
        return result;
    }

    /// The values that one poll delivered; fails when the poll delivered nothing.
    Values polledValues() {
        const auto deliveries = poll();
        EXPECT_EQ(deliveries.size(), 1u);
        // An empty result when nothing came, so the caller's comparison fails instead of indexing
        // an empty vector.
        return deliveries.empty() ? Values{} : deliveries[0].values;
    }

    void write(int value) { session->write(Variant(std::int32_t(value))); }

    /// The values of every delivery from the note with that index on, in order.
    Values deliveredSince(std::size_t firstNote) const {
        Values delivered;
        const auto notes = histories.notes();
        for (std::size_t i = firstNote; i < notes.size(); ++i)
            for (const Variant& value : *notes[i].payload.get<HistoryPayload>()->first)
                delivered.push_back(value.toInt());
        return delivered;
    }

    /// Writes 1 .. `last` on one thread while `other` (given whether the writer still writes) runs on
    /// a second and a third polls; then every value must have been delivered at most once, in order,
    /// and the last one always.
    template <class Other>
    void writeAlongsideAndCheckDeliveries(const char* what, int last, Other other) {
        // Seeds the history with 0 and polls it away together with the model's 42; seedNotes marks
        // where the checked deliveries begin.
        write(0);
        poll();
        const std::size_t seedNotes = histories.notes().size();
        std::atomic<bool> writing{true};
        std::atomic<int> ready{0};
        lumgen::test::bounded(what, [&] {
            std::thread writer([&] {
                // The writer waits until the second thread and the poller have both started, so
                // all writes overlap both.
                while (ready < 2)
                    std::this_thread::yield();
                for (int value = 1; value <= last; ++value)
                    write(value);
                writing = false;
            });
            std::thread second([&] {
                ++ready;
                other(writing);
            });
            std::thread poller([&] {
                ++ready;
                // The poller stops when the writer does; the poll after the joins picks up
                // whatever came after the poller's last poll, which is why the last value must
                // appear.
                while (writing)
                    session->pollHistory();
            });
            writer.join();
            second.join();
            poller.join();
        });
        session->pollHistory();
        EXPECT_EQ(session->read().toInt(), last);
        const Values delivered = deliveredSince(seedNotes);
        ASSERT_FALSE(delivered.empty());
        EXPECT_EQ(delivered.back(), last);
        // Strictly increasing: no value twice and none out of order; gaps are allowed, since a
        // shallow history drops values between polls.
        for (std::size_t i = 1; i < delivered.size(); ++i)
            ASSERT_LT(delivered[i - 1], delivered[i]) << "at delivery " << i;
    }

    std::shared_ptr<Variable> variable;
    std::shared_ptr<VariableSession> session;
    Recorder histories;
};

} // namespace

TEST_F(VariableSessionTest, ANewSessionHoldsTheModelValueAndDeliversItOnce) {
    // Equal ids show the session starts from the model's own value, not merely an equal number.
    EXPECT_EQ(session->read().getId(), variable->read().getId());
    EXPECT_EQ(polledValues(), Values{42});
    // The seed is delivered by the first poll only.
    EXPECT_TRUE(poll().empty()) << "the seed of the new history was delivered again";
    EXPECT_EQ(session->read().toInt(), 42) << "a poll keeps the run-time value";
}

TEST_F(VariableSessionTest, WritesStayInTheSessionAndResetTakesTheModelValueAgain) {
    const Variant modelValue = variable->read();
    write(7);
    EXPECT_EQ(session->read().toInt(), 7);
    EXPECT_EQ(variable->read().getId(), modelValue.getId()) << "the model variable was written";
    session->reset();
    EXPECT_EQ(session->read().getId(), modelValue.getId());
}

TEST_F(VariableSessionTest, APollDeliversTheValuesWrittenSinceTheLastPoll) {
    struct Case {
        const char* name;
        // With no request the history keeps one value, so three writes deliver only 3.
        unsigned depth; // 0: no request
        bool pollFirst;  // a poll before the writes delivers the seed
        Values writes;
        Values expected;
    };
    // With depth 5, eight writes keep the newest five, 4 to 8; without a first poll, depth 3 and
    // one write deliver the seed 42 before 1.
    const std::vector<Case> cases = {
        {"default depth keeps the newest", 0, true, {1, 2, 3}, {3}},
        {"depth 5 of 8 writes", 5, true, {1, 2, 3, 4, 5, 6, 7, 8}, {4, 5, 6, 7, 8}},
        {"the previous poll's value is not delivered again", 3, true, {1}, {1}},
        {"an undelivered seed comes first", 3, false, {1}, {42, 1}},
        {"equal writes are two entries", 2, true, {9, 9}, {9, 9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh session for each case, so requests and writes of earlier cases do not carry
        // over; the fixture's observer still sees it, since it watches the variable.
        auto fresh = VariableSession::create(*variable);
        session = fresh;
        if (c.depth)
            session->registerBufferSize(c.depth);
        if (c.pollFirst)
            poll();
        for (int value : c.writes)
            write(value);
        EXPECT_EQ(polledValues(), c.expected);
        EXPECT_TRUE(poll().empty());
    }
}

TEST_F(VariableSessionTest, ADeeperRequestAfterWritesKeepsTheRunTimeValueAsOldest) {
    poll();
    write(1);
    write(2);
    // The newest history entry is the run-time value itself.
    EXPECT_EQ(session->newestId(), session->read().getId());
    // The history held one value, 2; deepening to 3 keeps it as the oldest, so writes 3 and 4
    // deliver 2, 3, 4.
    session->registerBufferSize(3);
    write(3);
    write(4);
    EXPECT_EQ(polledValues(), (Values{2, 3, 4}));
    // Withdrawing the only request brings the depth back to one, so the next poll delivers just 5.
    session->deregisterBufferSize(3);
    write(5);
    EXPECT_EQ(polledValues(), Values{5});
}

TEST_F(VariableSessionTest, HistoryDepthFollowsTheRequestCounts) {
    struct Request {
        bool add;
        unsigned depth;
    };
    struct Case {
        const char* name;
        std::vector<Request> requests;
        std::size_t depth;
    };
    // The depth is the largest depth still requested, each depth counted as often as it was
    // requested, and 1 with none left: requests 3 and 5 with 5 withdrawn give 3; withdrawing a
    // depth never requested changes nothing.
    const std::vector<Case> cases = {
        {"no request", {}, 1},
        {"one request", {{true, 5}}, 5},
        {"the largest request holds", {{true, 3}, {true, 6}, {true, 4}}, 6},
        {"two requests, one withdrawn", {{true, 5}, {true, 5}, {false, 5}}, 5},
        {"both withdrawn", {{true, 5}, {true, 5}, {false, 5}, {false, 5}}, 1},
        {"shrinks to the next largest", {{true, 3}, {true, 5}, {false, 5}}, 3},
        {"a smaller one withdrawn", {{true, 3}, {true, 5}, {false, 3}}, 5},
        {"withdrawing an unknown depth", {{true, 5}, {false, 4}, {false, 7}}, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session = VariableSession::create(*variable);
        poll();
        for (const Request& request : c.requests) {
            if (request.add)
                session->registerBufferSize(request.depth);
            else
                session->deregisterBufferSize(request.depth);
        }
        for (int value = 1; value <= 10; ++value)
            write(value);
        const Values values = polledValues();
        // Ten writes always exceed the depth, so the poll delivers exactly depth values ending in
        // 10.
        EXPECT_EQ(values.size(), c.depth);
        EXPECT_EQ(values.empty() ? 0 : values.back(), 10);
    }
}

TEST_F(VariableSessionTest, PropertiesAreKeptOnlyWhenTheModelTakesThem) {
    poll();
    // A name the model does not take is refused and nothing is queued for delivery.
    EXPECT_FALSE(session->setProperty("colour", Variant(1)));
    EXPECT_TRUE(poll().empty()) << "a refused property was delivered";

    ASSERT_TRUE(session->setProperty(Variable::debugProperty, Variant(false)));
    EXPECT_FALSE(session->getProperty(Variable::debugProperty).toBool());
    EXPECT_FALSE(variable->getProperty(Variable::debugProperty).toBool()) << "the model variable keeps properties";
    // A refusal after an accepted property adds nothing: the buffer below still holds one entry.
    EXPECT_FALSE(session->setProperty("colour", Variant(2)));

    const auto deliveries = poll();
    ASSERT_EQ(deliveries.size(), 1u);
    // A poll with only a property change delivers no values.
    EXPECT_TRUE(deliveries[0].values.empty());
    ASSERT_TRUE(deliveries[0].properties);
    EXPECT_EQ(deliveries[0].properties->size(), 1u);
    const Variant debug = deliveries[0].properties->get(Variable::debugProperty);
    ASSERT_TRUE(debug.is<bool>());
    EXPECT_FALSE(debug.toBool());
    EXPECT_TRUE(poll().empty()) << "properties are delivered once";
}

TEST_F(VariableSessionTest, ObserversOfAPropertyChangeMayWaitForAThreadThatUsesTheSession) {
    // An editor-side delegate collects property changes under its lock, and under that lock hands
    // its news to a plug-in that reads the run's values: the change must not be announced while
    // the session is locked, or the two threads wait for each other.
    struct Collector : roles::Observer {
        std::mutex& delegateLock;
        std::atomic<bool> entered{false};
        explicit Collector(std::mutex& lock) : delegateLock(lock) {}
        void on_notify(const roles::DataRole& role, roles::Observable*, const Variant&) override {
            if (role != roles::PropertyChanged)
                return;
            // Set before the lock is taken, so the main thread knows the announcement is under way
            // and blocked on delegateLock.
            entered = true;
            std::lock_guard<std::mutex> lock(delegateLock);
        }
    };
    std::mutex delegateLock;
    Collector collector(delegateLock);
    variable->registerObserver(roles::PropertyChanged, &collector);
    lumgen::test::bounded("a property change announced under the session's lock", [&] {
        std::unique_lock<std::mutex> held(delegateLock);
        std::thread run([&] { EXPECT_TRUE(session->setProperty(Variable::debugProperty, Variant(false))); });
        while (!collector.entered)
            std::this_thread::yield();
        // This read happens while the announcement is blocked; had the session stayed locked
        // through it, the read would wait and bounded would end the run.
        EXPECT_EQ(session->read().toInt(), 42);
        held.unlock();
        run.join();
    });
    // Deregistered before collector leaves scope, so no later announcement reaches it.
    variable->deregisterObserver(roles::PropertyChanged, &collector);
    const auto deliveries = poll();
    ASSERT_EQ(deliveries.size(), 1u);
    EXPECT_FALSE(deliveries[0].properties->get(Variable::debugProperty).toBool());
}

TEST_F(VariableSessionTest, ReadAndWriteOfScalarsAllocateNothing) {
    // Four writes fill the depth-4 history, so the measured writes below only reuse its entries.
    session->registerBufferSize(4);
    const Variant value(std::int32_t(5));
    for (int i = 0; i < 4; ++i)
        session->write(value); // the history grows to its depth
    const std::size_t before = allocations;
    int sum = 0;
    for (int i = 0; i < 1000; ++i) {
        session->write(value);
        sum += session->read().toInt();
    }
    EXPECT_EQ(allocations, before);
    // 1000 reads of 5 make 5000, so every read returned the written value.
    EXPECT_EQ(sum, 5000);
}

TEST_F(VariableSessionTest, WritesReadsAndPollsFromSeveralThreads) {
    writeAlongsideAndCheckDeliveries("concurrent use of a variable session", 100000,
                                     [this](const std::atomic<bool>& writing) {
                                         int previous = 0;
                                         while (writing) {
                                             // Reads on a second thread must never go down while
                                             // the writer counts up.
                                             const int now = session->read().toInt();
                                             EXPECT_GE(now, previous) << "a read went back in time";
                                             previous = now;
                                         }
                                     });
}

TEST_F(VariableSessionTest, ADeepHistoryChangingItsDepthKeepsOrderAcrossThreads) {
    // The writer fills a history of several values while another thread requests and withdraws
    // depths and a third one polls: every poll hands over whole, ordered values, none twice.
    session->registerBufferSize(8);
    writeAlongsideAndCheckDeliveries("a deep history changing its depth on several threads", 50000,
                                     [this](const std::atomic<bool>& writing) {
                                         // The depth goes 2, 4, up to 16 and back to 2, each
                                         // requested and at once withdrawn, while the request for
                                         // 8 stays.
                                         for (unsigned depth = 2; writing; depth = depth % 16 + 2) {
                                             session->registerBufferSize(depth);
                                             // All written values are 0 or more.
                                             EXPECT_GE(session->read().toInt(), 0);
                                             session->deregisterBufferSize(depth);
                                         }
                                     });
}

TEST_F(VariableSessionTest, ReadsBesideWritesOfNumbersAndTextsGetWholeValues) {
    // Numbers are read without the lock, texts under it: a read beside the writer gets one of the
    // written values whole (contents, type and stamp together), never one mixed of two, and never
    // an older one than it read before.
    constexpr int count = 20000;
    std::vector<Variant> written;
    written.reserve(count);
    for (int i = 0; i < count; ++i)
        written.push_back(i % 2 == 0 ? Variant(std::int32_t(i)) : Variant(std::to_string(i)));
    session->write(written[0]);
    std::atomic<bool> writing{true};
    lumgen::test::bounded("reads beside writes of numbers and texts", [&] {
        std::thread writer([&] {
            for (const Variant& value : written)
                session->write(value);
            writing = false;
        });
        int previous = 0;
        while (writing) {
            const Variant value = session->read();
            const int index = value.is<std::string>() ? std::stoi(*value.get<std::string>()) : value.toInt();
            // Whole means: not older than the last read, within range, and with the id and type of
            // the value written at that index.
            const bool whole = index >= previous && index < count && value.getId() == written[index].getId() &&
                               value.is<std::string>() == written[index].is<std::string>();
            if (!whole) {
                ADD_FAILURE() << "read " << value.toString() << " (stamp " << value.getId().toString()
                              << ") after value " << previous;
                break;
            }
            previous = index;
        }
        writer.join();
    });
    // After the writer is done, the read is the last value, 19999, which is odd and so a text.
    const Variant last = session->read();
    EXPECT_EQ(last.getId(), written.back().getId());
    EXPECT_EQ(*last.get<std::string>(), std::to_string(count - 1));
}
