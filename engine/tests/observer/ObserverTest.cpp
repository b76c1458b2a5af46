#include <common/AllocationCount.h>
#include <common/Threads.h>

#include <engine/model/Observer.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using lumgen::observer::DataRole;
using lumgen::observer::Observable;
using lumgen::observer::Observer;
using lumgen::test::allocations;
using orvek::core::variant::Variant;
namespace roles = lumgen::observer;

namespace {

struct Call {
    std::string observer;
    DataRole role;
    Observable* source;
    const Variant* payload;
};

/// Appends every call to a journal shared by the observers of a test. The journal is reserved up
/// front, so recording allocates nothing.
class Recorder : public Observer {
public:
    Recorder(std::string name, std::vector<Call>& journal) : name_(std::move(name)), journal_(journal) {}
    void on_notify(const DataRole& role, Observable* source, const Variant& payload) override {
        journal_.push_back(Call{name_, role, source, &payload});
    }

private:
    std::string name_;
    std::vector<Call>& journal_;
};

/// Names of the observers that were called, in order.
std::vector<std::string> order(const std::vector<Call>& journal) {
    std::vector<std::string> names;
    for (const Call& call : journal)
        names.push_back(call.observer);
    return names;
}

using Names = std::vector<std::string>;

class ObserverTest : public ::testing::Test {
protected:
    void SetUp() override { journal.reserve(64); }
    std::vector<Call> journal;
};

} // namespace

TEST(DataRole, NumbersAreThoseEveryDeliverableShares) {
    const std::pair<DataRole, int> table[] = {{roles::ProgramAdded, 0},
                                              {roles::DeviceInstanceAdded, 3},
                                              {roles::DeviceMessage, 7},
                                              {roles::ActorVariantUseCount, 12},
                                              {roles::GlobalVariableAdded, 15},
                                              {roles::VariableRenamed, 17},
                                              {roles::ProgramChanged, 18},
                                              {roles::ScheduleChanged, 23},
                                              {roles::ConnectorVisibilityChanged, 27},
                                              {roles::ValueChanged, 30},
                                              {roles::ValueWritten, 31},
                                              {roles::PropertyChanged, 32},
                                              {roles::TypeChanged, 33},
                                              {roles::RootItemChanged, 44},
                                              {roles::ProgramFinished, 48},
                                              {roles::ExecutionSessionChanged, 49},
                                              {roles::VariableHistory, 51},
                                              {roles::ExecutionStateChanged, 53},
                                              {roles::NameChanged, 54},
                                              {roles::TypeRegistered, 55},
                                              {roles::ProtectionChanged, 57}};
    for (const auto& [role, number] : table)
        EXPECT_EQ(static_cast<int>(role), number);
}

TEST_F(ObserverTest, RoleObserversComeBeforeAllRoleObserversEachInRegistrationOrder) {
    Observable observable;
    Recorder a("a", journal), b("b", journal), c("c", journal), d("d", journal);
    observable.registerObserver(&c);
    observable.registerObserver(roles::ValueChanged, &b);
    observable.registerObserver(roles::ValueChanged, &a);
    observable.registerObserver(roles::ValueWritten, &d);
    observable.registerObserver(&a);
    observable.registerObserver(roles::ValueChanged, &b); // a second registration keeps the first place

    const Variant payload(42);
    observable.notify(roles::ValueChanged, &observable, payload);
    EXPECT_EQ(order(journal), (Names{"b", "a", "c", "a"}));
    for (const Call& call : journal) {
        EXPECT_EQ(call.role, roles::ValueChanged);
        EXPECT_EQ(call.source, &observable);
        // One payload object, a copy of the argument with its stamp, goes to every observer.
        EXPECT_EQ(call.payload, journal.front().payload);
    }

    journal.clear();
    observable.notify(roles::TypeChanged, nullptr, Variant()); // nobody observes role 33 alone
    EXPECT_EQ(order(journal), (Names{"c", "a"}));
}

TEST_F(ObserverTest, LongListsKeepTheOrderThroughWithdrawalsAndNewRegistrations) {
    // Long enough for the lists' index, with withdrawals enough to close the gaps.
    Observable observable;
    std::vector<std::unique_ptr<Recorder>> observers;
    for (int i = 0; i < 100; ++i)
        observers.push_back(std::make_unique<Recorder>(std::to_string(i), journal));
    Names expected;
    for (int i = 0; i < 100; ++i)
        observable.registerObserver(roles::ValueChanged, observers[i].get());
    for (int i = 0; i < 100; ++i) {
        if (i % 3 != 0)
            observable.deregisterObserver(roles::ValueChanged, observers[i].get());
        else
            expected.push_back(std::to_string(i));
    }
    for (int i : {5, 50, 0, 5}) {
        observable.registerObserver(roles::ValueChanged, observers[i].get());
        // A registered observer keeps its place; one withdrawn before comes last.
        if (std::find(expected.begin(), expected.end(), std::to_string(i)) == expected.end())
            expected.push_back(std::to_string(i));
    }
    observable.registerObserver(roles::ValueWritten, observers[1].get()); // another role stays apart
    journal.reserve(200);
    observable.notify(roles::ValueChanged, &observable, Variant());
    EXPECT_EQ(order(journal), expected);
}

TEST_F(ObserverTest, ObserversThatGoLeaveALongListWhole) {
    // Some observers are registered for two roles and for all roles, so that each leaves several
    // entries; the rest of the list keeps its order and its entries stay found.
    Observable observable;
    std::vector<std::unique_ptr<Recorder>> observers;
    for (int i = 0; i < 120; ++i) {
        observers.push_back(std::make_unique<Recorder>(std::to_string(i), journal));
        observable.registerObserver(roles::ValueChanged, observers[i].get());
        if (i % 4 == 0) {
            observable.registerObserver(roles::ValueWritten, observers[i].get());
            observable.registerObserver(observers[i].get());
        }
    }
    Names changed, all;
    for (int i = 0; i < 120; ++i) {
        if (i % 3 == 0)
            observers[i].reset();
        else
            changed.push_back(std::to_string(i));
    }
    for (int i = 0; i < 120; i += 4)
        if (observers[i])
            all.push_back(std::to_string(i));
    observable.registerObserver(roles::ValueChanged, observers[1].get()); // listed: keeps its place
    observable.deregisterObserver(roles::ValueChanged, observers[2].get());
    changed.erase(std::find(changed.begin(), changed.end(), "2"));
    journal.reserve(400);
    observable.notify(roles::ValueChanged, &observable, Variant());
    Names expected = changed;
    expected.insert(expected.end(), all.begin(), all.end());
    EXPECT_EQ(order(journal), expected);
}

TEST_F(ObserverTest, ListsAroundTheRoomInsideThemKeepTheirEntriesInOrder) {
    // Lists keep their first few entries inside the observable and move them out as they grow:
    // at each length around that room, a list withdrawn from at both ends and filled again keeps
    // its order, and children and their back links follow.
    for (int count : {1, 2, 3, 4, 5, 8, 9, 33}) {
        SCOPED_TRACE(count);
        Observable parent;
        std::vector<std::unique_ptr<Observable>> children;
        std::vector<std::unique_ptr<Recorder>> observers;
        for (int i = 0; i < count; ++i) {
            children.push_back(std::make_unique<Observable>());
            children.back()->addAsChildObservable(&parent);
            observers.push_back(std::make_unique<Recorder>(std::to_string(i), journal));
            parent.registerObserver(roles::ValueChanged, observers.back().get());
        }
        parent.deregisterObserver(roles::ValueChanged, observers.back().get());
        parent.deregisterObserver(roles::ValueChanged, observers.front().get());
        parent.registerObserver(roles::ValueChanged, observers.front().get());
        Names expected;
        for (int i = 1; i + 1 < count; ++i)
            expected.push_back(std::to_string(i));
        expected.push_back("0");
        journal.reserve(64);
        for (const auto& child : children) {
            journal.clear();
            child->notify(roles::ValueChanged, child.get(), Variant());
            EXPECT_EQ(order(journal), expected);
        }
        // Observers that go leave every child; children that go leave the parent.
        observers.clear();
        children.resize(static_cast<std::size_t>(count / 2));
        Recorder late("late", journal);
        parent.registerObserver(roles::ValueChanged, &late);
        for (const auto& child : children) {
            journal.clear();
            child->notify(roles::ValueChanged, child.get(), Variant());
            EXPECT_EQ(order(journal), (Names{"late"}));
        }
    }
}

TEST(RegistrationList, AMovedListTakesItsEntriesWhereverTheyLieAndLeavesAnEmptyOne) {
    int items[40];
    for (int count : {0, 1, 2, 3, 40}) {
        SCOPED_TRACE(count);
        util::observer::RegistrationList<int*, 2> list;
        for (int i = 0; i < count; ++i)
            list.insert(&items[i]);
        util::observer::RegistrationList<int*, 2> moved(std::move(list));
        util::observer::RegistrationList<int*, 2> assigned;
        assigned.insert(&items[39]);
        assigned = std::move(moved);
        for (const auto* emptied : {&list, &moved})
            EXPECT_TRUE(emptied->empty() && emptied->places() == 0);
        std::vector<int*> walked(assigned.begin(), assigned.end());
        ASSERT_EQ(walked.size(), static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(walked[i], &items[i]);
            EXPECT_EQ(assigned.count(&items[i]), 1u);
        }
        list.insert(&items[0]); // an emptied list is usable again
        EXPECT_EQ(list.size(), 1u);
    }
}

namespace {

/// A list entry whose hash is chosen by the test (0 is the gap).
struct Keyed {
    std::uint32_t key = 0;
    std::uint64_t hash = 0;
    bool operator==(const Keyed& other) const { return key == other.key; }
};

std::size_t registrationHash(const Keyed& entry) { return static_cast<std::size_t>(entry.hash); }

} // namespace

TEST(RegistrationList, LongListsFindWhatTheyHoldWhateverTheHashesShare) {
    // Random insertions, removals, removals by hash and compactions against a plain model, with
    // hashes that are all equal, that share their low bits or their high bits, or that spread.
    static std::uint32_t pointees[4000];
    const std::vector<std::pair<const char*, std::function<std::uint64_t(std::uint32_t)>>> hashings = {
        {"all equal", [](std::uint32_t) { return std::uint64_t(0x5A5A5A5A5ull); }},
        {"low bits shared", [](std::uint32_t key) { return std::uint64_t(key % 5) | std::uint64_t(key) << 24; }},
        {"high bits shared", [](std::uint32_t key) { return std::uint64_t(key) | std::uint64_t(key % 3) << 32; }},
        {"few hashes", [](std::uint32_t key) { return std::uint64_t(key % 13) * 0x9E3779B97F4A7C15ull >> 20; }},
        {"spread", [](std::uint32_t key) { return std::uint64_t(util::observer::registrationHash(&pointees[key])); }},
    };
    for (const auto& [name, hashOf] : hashings) {
        SCOPED_TRACE(name);
        const std::uint32_t keys = std::string(name) == "all equal" ? 300 : 3999;
        const auto entry = [&hashOf = hashOf](std::uint32_t key) { return Keyed{key, hashOf(key)}; };
        util::observer::RegistrationList<Keyed, 3> list;
        std::vector<std::uint32_t> model;
        std::mt19937 random(7);
        const auto listed = [&model](std::uint32_t key) {
            return std::find(model.begin(), model.end(), key) != model.end();
        };
        for (int step = 0; step < 12000; ++step) {
            const std::uint32_t key = 1 + random() % keys;
            const unsigned what = random() % 100;
            if (what < 60) {
                EXPECT_EQ(list.insert(entry(key)), !listed(key));
                if (!listed(key))
                    model.push_back(key);
            } else if (what < 90) {
                EXPECT_EQ(list.erase(entry(key)), listed(key) ? 1u : 0u);
                model.erase(std::remove(model.begin(), model.end(), key), model.end());
            } else if (what < 97) {
                // Every other key of that hash.
                const std::uint64_t hash = hashOf(key);
                const auto chosen = [&](std::uint32_t other) { return hashOf(other) == hash && other % 2 == key % 2; };
                const std::size_t before = model.size();
                model.erase(std::remove_if(model.begin(), model.end(), chosen), model.end());
                EXPECT_EQ(list.eraseAll(static_cast<std::size_t>(hash),
                                        [&](const Keyed& listedEntry) { return chosen(listedEntry.key); }),
                          before - model.size());
            } else if (what < 99) {
                list.compact();
            } else {
                list.reserve(random() % 3000);
            }
            if (step % 1000 == 999 || step == 11999) {
                std::vector<std::uint32_t> walked;
                for (const Keyed& listedEntry : list)
                    walked.push_back(listedEntry.key);
                ASSERT_EQ(walked, model) << "after step " << step;
                for (std::uint32_t other = 1; other <= keys; ++other)
                    ASSERT_EQ(list.count(entry(other)), listed(other) ? 1u : 0u) << other;
            }
        }
    }
}

namespace {

/// A list entry that counts the comparisons and the hashes made of entries of its kind (0 is the gap).
struct Counted {
    std::uint32_t key = 0;
    static inline std::size_t comparisons = 0;
    static inline std::size_t hashes = 0;
    bool operator==(const Counted& other) const {
        ++comparisons;
        return key == other.key;
    }
};

std::size_t registrationHash(const Counted& entry) {
    ++Counted::hashes;
    return static_cast<std::size_t>(entry.key * 0x9E3779B97F4A7C15ull >> 20);
}

} // namespace

TEST(RegistrationList, ALongListIsSearchedThroughItsIndexAndAShortOneByItsEntriesAlone) {
    // Whichever way the entries came in (inserted, appended, or both after removals), a search of a list
    // that says it searches in place reads the list alone; a search of a long list reads a few entries,
    // not all of them. A list that is never indexed still finds everything, only in time that grows with
    // its length: so the counts tell, where the results cannot.
    util::observer::RegistrationList<Counted, 2> list;
    std::uint32_t next = 1;
    const auto searchCost = [&](const char* when) {
        ASSERT_EQ(list.count(Counted{1}), 1u) << when; // files what was appended
        Counted::comparisons = 0;
        Counted::hashes = 0;
        const std::uint32_t searches = 100;
        for (std::uint32_t i = 0; i < searches; ++i)
            ASSERT_EQ(list.count(Counted{1 + (i * 7919) % (next + 50)}), (1 + (i * 7919) % (next + 50)) < next ? 1u : 0u)
                << when;
        if (list.searchesInPlace()) {
            EXPECT_EQ(Counted::hashes, 0u) << when << ": a short list is searched entry by entry";
            EXPECT_LE(Counted::comparisons, searches * list.places()) << when;
        } else {
            EXPECT_LE(Counted::comparisons, 4 * searches) << when << ": " << list.size() << " entries";
        }
    };
    for (; next <= 3; ++next)
        list.insert(Counted{next});
    searchCost("3 inserted");
    EXPECT_TRUE(list.searchesInPlace()) << "a list of three entries";
    for (; next <= 2000; ++next)
        list.insert(Counted{next});
    searchCost("2,000 inserted");
    EXPECT_FALSE(list.searchesInPlace()) << "a list of 2,000 entries";
    for (; next <= 12000; ++next)
        list.append(Counted{next});
    searchCost("10,000 appended");
    // Emptied from the end down to a few entries, it keeps its index and files what comes next.
    for (std::uint32_t key = next - 1; key > 5; --key)
        ASSERT_EQ(list.erase(Counted{key}), 1u);
    next = 6;
    searchCost("shrunk to 5");
    for (; next <= 3000; ++next)
        list.append(Counted{next});
    searchCost("appended again");
    EXPECT_FALSE(list.searchesInPlace());
}

TEST(RegistrationList, AppendedEntriesAreFoundOnceFiledHoweverManyComeAtOnce) {
    // Entries appended without a search are filed when the list is next searched: a few at a time
    // or many at once (then in the order of their slots), into a list with or without an index.
    static std::uint32_t pointees[30200]; // keys up to 100 inserted, 30,000 appended and one more
    const std::vector<std::pair<const char*, std::function<std::uint64_t(std::uint32_t)>>> hashings = {
        {"few hashes", [](std::uint32_t key) { return std::uint64_t(key % 13) * 0x9E3779B97F4A7C15ull >> 20; }},
        {"low bits shared", [](std::uint32_t key) { return std::uint64_t(key % 5) | std::uint64_t(key) << 24; }},
        {"spread", [](std::uint32_t key) { return std::uint64_t(util::observer::registrationHash(&pointees[key])); }},
    };
    for (const auto& [name, hashOf] : hashings)
        for (const std::uint32_t before : {0u, 10u, 100u})
            for (const std::uint32_t appended : {20u, 200u, 5000u, 30000u}) {
                if (std::string(name) != "spread" && appended > 200)
                    continue; // every probe walks the one run of the entries' few slots
                SCOPED_TRACE(std::string(name) + ", " + std::to_string(before) + " inserted, " +
                             std::to_string(appended) + " appended");
                const auto entry = [&hashOf = hashOf](std::uint32_t key) { return Keyed{key, hashOf(key)}; };
                util::observer::RegistrationList<Keyed, 3> list;
                std::vector<std::uint32_t> model;
                const std::uint32_t keys = before + appended;
                for (std::uint32_t key = 1; key <= keys; ++key) {
                    if (key <= before)
                        ASSERT_TRUE(list.insert(entry(key)));
                    else
                        list.append(entry(key));
                    model.push_back(key);
                    if (key == before) {
                        ASSERT_EQ(list.count(entry(1)), 1u); // the list is searched (indexed when long)
                    }
                }
                const auto check = [&](const char* when) {
                    std::vector<std::uint32_t> walked;
                    for (const Keyed& listed : list)
                        walked.push_back(listed.key);
                    ASSERT_EQ(walked, model) << when;
                    std::vector<bool> listed(keys + 2);
                    for (const std::uint32_t key : model)
                        listed[key] = true;
                    for (std::uint32_t key = 1; key <= keys + 1; ++key)
                        ASSERT_EQ(list.count(entry(key)), listed[key] ? 1u : 0u) << when << ": " << key;
                };
                check("appended");
                EXPECT_FALSE(list.insert(entry(keys)));
                for (std::uint32_t key = 3; key <= keys; key += 3)
                    ASSERT_EQ(list.erase(entry(key)), 1u);
                model.erase(std::remove_if(model.begin(), model.end(), [](std::uint32_t key) { return key % 3 == 0; }),
                            model.end());
                // Appended again after removals, then a removal by hash reaches them too.
                for (std::uint32_t key = 3; key <= keys; key += 6) {
                    list.append(entry(key));
                    model.push_back(key);
                }
                const std::uint64_t hash = hashOf(4);
                const auto chosen = [&](std::uint32_t key) { return hashOf(key) == hash; };
                const std::size_t listed = model.size();
                model.erase(std::remove_if(model.begin(), model.end(), chosen), model.end());
                EXPECT_EQ(list.eraseAll(static_cast<std::size_t>(hash), [&](const Keyed& e) { return chosen(e.key); }),
                          listed - model.size());
                check("after removals");
                list.compact();
                check("compacted");
            }
}

TEST_F(ObserverTest, RegisteringSeveralRolesAtOnceIsRegisteringThemOneByOne) {
    Observable parent, before, after;
    before.addAsChildObservable(&parent);
    Recorder first("first", journal), many("many", journal), last("last", journal);
    parent.registerObserver(roles::ValueWritten, &first);
    parent.registerObserver({roles::ValueChanged, roles::ValueWritten, roles::ValueChanged}, &many);
    parent.registerObserver(roles::ValueChanged, &last);
    after.addAsChildObservable(&parent);
    for (Observable* observable : {&parent, &before, &after}) {
        journal.clear();
        observable->notify(roles::ValueWritten, observable, Variant());
        observable->notify(roles::ValueChanged, observable, Variant());
        observable->notify(roles::TypeChanged, observable, Variant());
        EXPECT_EQ(order(journal), (Names{"first", "many", "many", "last"}));
    }
    parent.deregisterObserver(roles::ValueWritten, &many);
    journal.clear();
    after.notify(roles::ValueWritten, &after, Variant());
    EXPECT_EQ(order(journal), (Names{"first"}));
}

TEST_F(ObserverTest, RegisteringAgainAddsNothingWhicheverSideListsMany) {
    // A registration that is known to be new is not searched for; one that repeats an earlier one,
    // also after the observable forgot its observer, adds nothing, whether the observer is
    // registered at many observables, the observable observed by many, both or neither.
    journal.reserve(256);
    for (const bool observerLong : {false, true})
        for (const bool observableLong : {false, true}) {
            SCOPED_TRACE(std::string(observerLong ? "long" : "short") + " back links, " +
                         (observableLong ? "long" : "short") + " list of observers");
            std::vector<Observable> elsewhere(observerLong ? 40 : 0);
            std::vector<std::unique_ptr<Recorder>> others;
            Recorder recorder("r", journal);
            for (Observable& other : elsewhere)
                other.registerObserver(roles::ValueChanged, &recorder);
            {
                Observable observable;
                for (int i = 0; i < (observableLong ? 40 : 0); ++i) {
                    others.push_back(std::make_unique<Recorder>("other", journal));
                    observable.registerObserver(roles::TypeChanged, others.back().get());
                }
                const auto calls = [&](DataRole role) {
                    journal.clear();
                    observable.notify(role, &observable, Variant());
                    const Names names = order(journal);
                    return std::count(names.begin(), names.end(), "r");
                };
                observable.registerObserver(roles::ValueChanged, &recorder);
                observable.registerObserver(roles::ValueChanged, &recorder);
                observable.registerObserver({roles::ValueWritten, roles::ValueChanged, roles::ValueWritten}, &recorder);
                observable.registerObserver(&recorder);
                observable.registerObserver(&recorder);
                EXPECT_EQ(calls(roles::ValueChanged), 2);
                EXPECT_EQ(calls(roles::ValueWritten), 2);
                EXPECT_EQ(calls(roles::TypeChanged), 1);
                observable.removeObserver(&recorder);
                observable.registerObserver(roles::ValueChanged, &recorder);
                observable.registerObserver({roles::TypeChanged, roles::ValueWritten}, &recorder);
                observable.registerObserver(&recorder);
                EXPECT_EQ(calls(roles::ValueChanged), 2);
                EXPECT_EQ(calls(roles::ValueWritten), 2);
                EXPECT_EQ(calls(roles::TypeChanged), 2);
                observable.deregisterObserverAllRoles(&recorder);
                observable.registerObserver(roles::ValueChanged, &recorder);
                EXPECT_EQ(calls(roles::ValueChanged), 2);
                EXPECT_EQ(calls(roles::ValueWritten), 1);
            }
            // The observable went first: the observer's back links hold nothing of it.
            journal.clear();
            for (Observable& other : elsewhere)
                other.notify(roles::ValueChanged, &other, Variant());
            EXPECT_EQ(journal.size(), elsewhere.size());
        }
}

TEST_F(ObserverTest, AParentOfManyChildrenListsEachOfThemOnce) {
    Observable parent, firstParent;
    std::vector<Observable> children(40);
    for (Observable& child : children)
        child.addAsChildObservable(&parent);
    Observable& again = children[7];
    Observable shared;
    shared.addAsChildObservable(&firstParent);
    for (int i = 0; i < 2; ++i) {
        again.addAsChildObservable(&parent);
        shared.addAsChildObservable(&parent);
    }
    Recorder before("before", journal);
    parent.registerObserver(roles::ValueChanged, &before);
    for (Observable* child : {&again, &shared}) {
        journal.clear();
        child->notify(roles::ValueChanged, child, Variant());
        EXPECT_EQ(order(journal), (Names{"before"}));
    }
    // Detached once, a child is no longer listed.
    again.removeAsChildObservable(&parent);
    shared.removeAsChildObservable(&parent);
    Recorder after("after", journal);
    parent.registerObserver(roles::ValueChanged, &after);
    const std::pair<Observable*, Names> expected[] = {
        {&again, {}}, {&shared, {}}, {&children[8], {"before", "after"}}};
    for (const auto& [child, names] : expected) {
        journal.clear();
        child->notify(roles::ValueChanged, child, Variant());
        EXPECT_EQ(order(journal), names);
    }
}

TEST_F(ObserverTest, AnObserverThatGoesDuringANotificationIsNotCalled) {
    Observable observable;
    auto later = std::make_unique<Recorder>("later", journal);
    struct Remover : Observer {
        std::unique_ptr<Recorder>* victim;
        void on_notify(const DataRole&, Observable*, const Variant&) override { victim->reset(); }
    } remover;
    remover.victim = &later;
    Recorder first("first", journal), last("last", journal);
    observable.registerObserver(roles::ValueChanged, &first);
    observable.registerObserver(roles::ValueChanged, &remover);
    observable.registerObserver(roles::ValueChanged, later.get());
    observable.registerObserver(&last);
    observable.notify(roles::ValueChanged, &observable, Variant());
    EXPECT_EQ(order(journal), (Names{"first", "last"}));
}

TEST_F(ObserverTest, NotifyPassesAStampedCopyAndAllocatesNothingMore) {
    Observable observable;
    std::vector<std::unique_ptr<Recorder>> observers;
    for (int i = 0; i < 4; ++i) {
        observers.push_back(std::make_unique<Recorder>("r", journal));
        observable.registerObserver(roles::ValueChanged, observers.back().get());
        observable.registerObserver(observers.back().get());
    }
    const Variant scalar(1.5f);
    const Variant text(std::string("a text long enough to live on the heap"));
    allocations = 0;
    observable.notify(roles::ValueChanged, &observable, scalar);
    observable.notify(roles::ValueChanged, &observable, text);
    observable.notify(roles::ValueWritten, &observable, Variant());
    EXPECT_EQ(allocations, 0u);
    EXPECT_EQ(journal.size(), 20u);
}

TEST_F(ObserverTest, DeregisteringOneKindOfRegistrationLeavesTheOther) {
    Observable observable;
    Recorder a("a", journal);
    observable.registerObserver(roles::ValueChanged, &a);
    observable.registerObserver(&a);

    observable.deregisterObserver(&a);
    observable.notify(roles::ValueChanged, &observable, Variant());
    observable.notify(roles::ValueWritten, &observable, Variant());
    EXPECT_EQ(order(journal), (Names{"a"}));

    observable.registerObserver(&a);
    observable.deregisterObserverAllRoles(&a);
    journal.clear();
    observable.notify(roles::ValueChanged, &observable, Variant());
    observable.notify(roles::ValueWritten, &observable, Variant());
    EXPECT_EQ(order(journal), (Names{"a", "a"}));
    EXPECT_EQ(journal[1].role, roles::ValueWritten);

    // Deregistering what is not registered does nothing.
    Recorder stranger("s", journal);
    observable.deregisterObserver(roles::NameChanged, &stranger);
    observable.deregisterObserver(&stranger);
}

TEST_F(ObserverTest, RegistrationAtAParentReachesChildrenAttachedBeforeAndAfter) {
    Observable parent, before, after, grandchild;
    Recorder atParent("parent", journal), atChild("child", journal);
    before.addAsChildObservable(&parent);
    grandchild.addAsChildObservable(&before);
    parent.registerObserver(roles::ValueChanged, &atParent);
    after.addAsChildObservable(&parent);
    before.registerObserver(&atChild);

    before.notify(roles::ValueChanged, &before, Variant());
    after.notify(roles::ValueChanged, &after, Variant());
    grandchild.notify(roles::ValueChanged, &grandchild, Variant());
    after.notify(roles::ValueWritten, &after, Variant()); // registered for 30 only
    EXPECT_EQ(order(journal), (Names{"parent", "child", "parent", "parent", "child"}));

    // Nothing travels up or down by itself: a child's observer hears nothing sent on the parent.
    journal.clear();
    parent.notify(roles::ValueChanged, &parent, Variant());
    EXPECT_EQ(order(journal), (Names{"parent"}));

    // Deregistering at the parent reaches the whole subtree.
    parent.deregisterObserver(roles::ValueChanged, &atParent);
    journal.clear();
    grandchild.notify(roles::ValueChanged, &grandchild, Variant());
    EXPECT_EQ(order(journal), (Names{"child"}));
}

TEST_F(ObserverTest, AChildOfASecondParentKeepsItsFirstAndGetsOnlyLaterRegistrations) {
    Observable first, second, child;
    Recorder early("early", journal), late("late", journal), onFirst("first", journal);
    first.registerObserver(&onFirst);
    child.addAsChildObservable(&first);
    second.registerObserver(&early);
    child.addAsChildObservable(&second);
    child.addAsChildObservable(&second); // already a child: nothing happens
    second.registerObserver(&late);

    child.notify(roles::NameChanged, &child, Variant());
    EXPECT_EQ(order(journal), (Names{"first", "late"}));
}

TEST_F(ObserverTest, AChildThatGoesAwayLeavesEveryParentThatListsIt) {
    Observable first, second;
    Recorder late("late", journal);
    // The child is made and destroyed in place, so that an unrelated observable takes its address:
    // a parent that still listed the child would reach that one.
    alignas(Observable) unsigned char storage[sizeof(Observable)];
    auto* child = new (storage) Observable;
    child->addAsChildObservable(&first);
    child->addAsChildObservable(&second);
    child->~Observable();
    auto* stranger = new (storage) Observable;
    second.registerObserver(&late);
    first.registerObserver(&late);
    stranger->notify(roles::NameChanged, stranger, Variant());
    EXPECT_TRUE(journal.empty());
    stranger->~Observable();

    // A second parent that goes first is forgotten by the child, which then goes without touching it.
    auto survivor = std::make_unique<Observable>();
    auto gone = std::make_unique<Observable>();
    survivor->addAsChildObservable(&first);
    survivor->addAsChildObservable(gone.get());
    gone.reset();
    survivor.reset();
    // And one that lets the child go forgets it as well.
    auto kept = std::make_unique<Observable>();
    kept->addAsChildObservable(&first);
    kept->addAsChildObservable(&second);
    kept->removeAsChildObservable(&second);
    kept.reset();
    journal.clear();
    second.notify(roles::NameChanged, &second, Variant());
    EXPECT_EQ(order(journal), (Names{"late"}));
}

TEST_F(ObserverTest, DestroyingAnObserverRemovesItEverywhereItWasRegistered) {
    Observable parent, child;
    child.addAsChildObservable(&parent);
    Recorder survivor("survivor", journal);
    {
        Recorder gone("gone", journal);
        parent.registerObserver(&gone);
        parent.registerObserver(roles::ValueChanged, &gone);
        parent.registerObserver(&survivor);
        child.notify(roles::ValueChanged, &child, Variant());
        EXPECT_EQ(order(journal), (Names{"gone", "gone", "survivor"}));
        journal.clear();
    }
    parent.notify(roles::ValueChanged, &parent, Variant());
    child.notify(roles::ValueChanged, &child, Variant());
    EXPECT_EQ(order(journal), (Names{"survivor", "survivor"}));
}

TEST_F(ObserverTest, AnObserverLeavingALongListTakesAllItsRegistrationsAndOnlyThose) {
    // Long enough for the index; every observer holds registrations for two roles and for all roles.
    Observable observable;
    std::vector<std::unique_ptr<Recorder>> observers;
    for (int i = 0; i < 60; ++i) {
        observers.push_back(std::make_unique<Recorder>(std::to_string(i), journal));
        observable.registerObserver(roles::ValueChanged, observers.back().get());
        observable.registerObserver(roles::ValueWritten, observers.back().get());
        observable.registerObserver(observers.back().get());
    }
    Names changed, written;
    for (int i = 0; i < 60; ++i) {
        if (i % 4 == 1)
            observers[i].reset();
        else if (i % 4 == 2)
            observable.deregisterObserverAllRoles(observers[i].get());
    }
    for (int i = 0; i < 60; ++i)
        if (i % 4 == 0 || i % 4 == 3) {
            changed.push_back(std::to_string(i));
            written.push_back(std::to_string(i));
        }
    // All-role observers come last, in their order; those withdrawn from every role keep theirs.
    for (int i = 0; i < 60; ++i)
        if (i % 4 != 1) {
            changed.push_back(std::to_string(i));
            written.push_back(std::to_string(i));
        }
    journal.reserve(400);
    observable.notify(roles::ValueChanged, &observable, Variant());
    EXPECT_EQ(order(journal), changed);
    journal.clear();
    observable.notify(roles::ValueWritten, &observable, Variant());
    EXPECT_EQ(order(journal), written);
}

TEST_F(ObserverTest, DestroyingAnObservableLeavesItsChildrenAndObserversSound) {
    Recorder observer("o", journal);
    Observable child;
    {
        Observable parent;
        child.addAsChildObservable(&parent);
        parent.registerObserver(&observer);
    }
    // The child keeps its registrations and has no parent any more.
    child.notify(roles::NameChanged, &child, Variant());
    EXPECT_EQ(order(journal), (Names{"o"}));
    {
        // The observer no longer links the destroyed parent; a new parent works as for any orphan.
        Observable parent;
        child.addAsChildObservable(&parent);
        Recorder later("later", journal);
        parent.registerObserver(&later);
        journal.clear();
        child.notify(roles::NameChanged, &child, Variant());
        EXPECT_EQ(order(journal), (Names{"o", "later"}));
    }
    // Destroying the observer after its observables went is safe too.
    auto lateObserver = std::make_unique<Recorder>("x", journal);
    {
        Observable shortLived;
        shortLived.registerObserver(lateObserver.get());
    }
    lateObserver.reset();
}

TEST_F(ObserverTest, ADetachedChildNoLongerCallsTheParentsObservers) {
    Observable parent, child;
    Recorder atParent("parent", journal);
    child.addAsChildObservable(&parent);
    parent.registerObserver(&atParent);
    child.removeAsChildObservable(&parent);
    child.notify(roles::NameChanged, &child, Variant());
    parent.notify(roles::NameChanged, &parent, Variant());
    EXPECT_EQ(order(journal), (Names{"parent"}));
    // Re-attached, it is an orphan again and takes the parent's observers over.
    child.addAsChildObservable(&parent);
    journal.clear();
    child.notify(roles::NameChanged, &child, Variant());
    EXPECT_EQ(order(journal), (Names{"parent"}));
}

namespace {

class Thrower : public Observer {
public:
    void on_notify(const DataRole&, Observable*, const Variant&) override { throw std::runtime_error("refused"); }
};

} // namespace

TEST_F(ObserverTest, AnExceptionOfAnObserverStopsTheNotificationAndReleasesTheObservable) {
    Observable observable;
    Recorder first("first", journal), last("last", journal);
    Thrower thrower;
    observable.registerObserver(&first);
    observable.registerObserver(&thrower);
    observable.registerObserver(&last);
    EXPECT_THROW(observable.notify(roles::ValueChanged, &observable, Variant(1)), std::runtime_error);
    EXPECT_EQ(order(journal), (Names{"first"}));

    // Another thread can take the observable's mutex: the notification released it.
    observable.deregisterObserver(&thrower);
    journal.clear();
    auto other =
        std::async(std::launch::async, [&] { observable.notify(roles::ValueChanged, &observable, Variant()); });
    ASSERT_EQ(other.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(order(journal), (Names{"first", "last"}));
}

namespace {

/// Notifies again on the observable that calls it, once.
class Echo : public Observer {
public:
    explicit Echo(std::vector<Call>& journal) : journal_(journal) {}
    void on_notify(const DataRole& role, Observable* source, const Variant& payload) override {
        journal_.push_back(Call{"echo", role, source, &payload});
        if (role == roles::ValueWritten)
            source->notify(roles::ValueChanged, source, payload);
    }

private:
    std::vector<Call>& journal_;
};

} // namespace

TEST_F(ObserverTest, AnObserverMayNotifyOnItsObservableFromWithinTheCall) {
    Observable observable;
    Echo echo(journal);
    observable.registerObserver(&echo);
    observable.notify(roles::ValueWritten, &observable, Variant());
    ASSERT_EQ(journal.size(), 2u);
    EXPECT_EQ(journal[1].role, roles::ValueChanged);
}

namespace {

class Counter : public Observer {
public:
    void on_notify(const DataRole&, Observable*, const Variant&) override { ++count; }
    std::atomic<int> count{0};
};

} // namespace

TEST(ObserverThreads, TreeChangesAndRegistrationsOnTwoThreadsDoNotDeadlock) {
    // One thread attaches and detaches children while another registers and deregisters at the
    // parent: both take the parent's mutex before a child's.
    Observable parent;
    std::vector<std::unique_ptr<Observable>> children;
    for (int i = 0; i < 8; ++i)
        children.push_back(std::make_unique<Observable>());
    Counter counter;
    auto tree = std::async(std::launch::async, [&] {
        for (int round = 0; round < 300; ++round)
            for (auto& child : children) {
                child->addAsChildObservable(&parent);
                child->notify(roles::ValueChanged, child.get(), Variant());
                child->removeAsChildObservable(&parent);
            }
    });
    auto registrations = std::async(std::launch::async, [&] {
        for (int round = 0; round < 3000; ++round) {
            parent.registerObserver(roles::ValueChanged, &counter);
            parent.notify(roles::ValueChanged, &parent, Variant());
            parent.deregisterObserver(roles::ValueChanged, &counter);
        }
    });
    ASSERT_EQ(tree.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    ASSERT_EQ(registrations.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_GE(counter.count.load(), 3000);
}

TEST(ObserverThreads, NotificationsOfTwoThreadsOnOneObservableAreSerialised) {
    class Overlap : public Observer {
    public:
        void on_notify(const DataRole&, Observable*, const Variant&) override {
            if (inside.fetch_add(1) != 0)
                overlapped = true;
            std::this_thread::yield();
            --inside;
        }
        std::atomic<int> inside{0};
        std::atomic<bool> overlapped{false};
    } overlap;
    Observable observable;
    observable.registerObserver(&overlap);
    auto work = [&] {
        for (int i = 0; i < 2000; ++i)
            observable.notify(roles::ValueWritten, &observable, Variant());
    };
    auto a = std::async(std::launch::async, work);
    auto b = std::async(std::launch::async, work);
    a.get();
    b.get();
    EXPECT_FALSE(overlap.overlapped.load());
}

TEST(ObserverThreads, AnObserverAndOneOfItsObservablesGoingAwayOnTwoThreads) {
    using namespace std::chrono_literals;
    // The observer is registered at two observables, the lower address first. While its destructor
    // waits for the lower one, which this thread holds, the higher one goes away and its memory is
    // overwritten, as a freed block may be: the destructor must not reach for it afterwards.
    struct Slots {
        alignas(Observable) unsigned char bytes[2][sizeof(Observable)];
    };
    const auto slots = std::make_shared<Slots>();
    auto* lower = new (slots->bytes[0]) Observable();
    auto* higher = new (slots->bytes[1]) Observable();

    class Leaving : public Observer {
    public:
        explicit Leaving(std::shared_ptr<lumgen::test::Signal> leaving) : leaving_(std::move(leaving)) {}
        ~Leaving() override { leaving_->raise(); }
        void on_notify(const DataRole&, Observable*, const Variant&) override {}

    private:
        std::shared_ptr<lumgen::test::Signal> leaving_;
    };
    const auto leaving = std::make_shared<lumgen::test::Signal>();
    auto* observer = new Leaving(leaving);
    lower->registerObserver(observer);
    higher->registerObserver(roles::ValueChanged, observer);

    auto hold = lower->holdLock();
    const auto destroy = std::make_shared<lumgen::test::Worker>([observer] { delete observer; });
    const bool left = leaving->awaited(5s);
    // Time for the destructor to get as far as the lower observable.
    std::this_thread::sleep_for(50ms);
    higher->~Observable();
    std::memset(slots->bytes[1], 0xa5, sizeof(Observable));
    hold.unlock();

    const bool finished = destroy->finishedWithin(5s);
    if (!finished)
        lumgen::test::abandon({destroy, slots});
    ASSERT_TRUE(left && finished);
    // Nothing is left of the observer at the lower observable either.
    lower->notify(roles::ValueChanged, lower, Variant());
    lower->~Observable();
}
