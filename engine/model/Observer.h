#pragma once

#include <engine/model/DataRole.h>

#include <lumutil/unordered_set.h>
#include <orvek/core/variant/Variant.h>

#include <iterator>
#include <list>
#include <map>
#include <mutex>
#include <set>

namespace util {
namespace observer {

template <class Role, class Payload>
class Observable;

/// Observers in the order of their registration, each once, with insertion and removal in
/// logarithmic time (a shared type is observed by every variable of that type).
template <class T>
class RegistrationList {
public:
    using const_iterator = typename std::list<T>::const_iterator;

    bool insert(T item) {
        if (index_.count(item) != 0)
            return false;
        order_.push_back(item);
        index_.emplace(item, std::prev(order_.end()));
        return true;
    }
    std::size_t erase(T item) {
        const auto found = index_.find(item);
        if (found == index_.end())
            return 0;
        order_.erase(found->second);
        index_.erase(found);
        return 1;
    }
    std::size_t count(T item) const { return index_.count(item); }
    std::size_t size() const { return order_.size(); }
    bool empty() const { return order_.empty(); }
    const_iterator begin() const { return order_.begin(); }
    const_iterator end() const { return order_.end(); }

private:
    std::list<T> order_;
    std::map<T, typename std::list<T>::iterator> index_;
};

/// Receives the notifications of the observables at which it is registered.
///
/// An observer keeps plain pointers to the observables that know it (its back links); an observable
/// keeps plain pointers to its observers. Neither owns the other: whichever side is destroyed first
/// removes the pointers to itself from the other side.
template <class Role, class Payload>
class Observer {
public:
    using ObservableType = Observable<Role, Payload>;

    Observer();
    /// A copy starts without registrations.
    Observer(const Observer& other);
    /// Keeps this observer's own registrations.
    Observer& operator=(const Observer& other);
    /// Deregisters from every observable it is registered at, descendants reached through the tree
    /// included.
    virtual ~Observer();

    /// Called synchronously on the notifying thread, under the observable's mutex.
    virtual void on_notify(const Role& role, ObservableType* source, const Payload& payload) = 0;

private:
    friend class Observable<Role, Payload>;

    /// Deregisters from every observable (the destructor's work).
    void unlinkAll();
    void addToObservables(ObservableType* observable);
    void removeFromObservables(ObservableType* observable);

    /// Sorted, so that an observable that goes away unlinks itself in logarithmic time (a program
    /// observes every connector of its units).
    std::set<ObservableType*> observables;
    std::recursive_mutex mutex;
};

/// Publishes notifications to the observers registered for a role or for all roles.
///
/// Observables form a tree: an observer registered at a node is registered at every descendant,
/// also at children attached later. A notification goes only to the observers of the observable
/// on which notify is called: first to those of its role, then to those of all roles, each list in
/// registration order.
///
/// Locks: every list operation holds the observable's recursive mutex, and so does notify while it
/// calls the observers. An observable's mutex is taken before an observer's; the order among the
/// observables' mutexes is stated at `mutex` below. Observers must not register or deregister at the
/// observable that is calling them.
template <class Role, class Payload>
class Observable {
public:
    using ObserverType = Observer<Role, Payload>;

    Observable();
    /// A copy starts with no observers, no children and no parent.
    Observable(const Observable& other);
    /// Keeps this observable's own lists.
    Observable& operator=(const Observable& other);
    /// Drops the back links of its observers, leaves its parent's children and orphans its own
    /// children (which stay alive with their registrations).
    virtual ~Observable();

    /// Registers for all roles, here and in every descendant.
    void registerObserver(ObserverType* observer);
    /// Registers for one role, here and in every descendant.
    void registerObserver(Role role, ObserverType* observer);
    /// Removes an all-role registration, here and in every descendant.
    void deregisterObserver(ObserverType* observer);
    /// Removes a registration for one role, here and in every descendant.
    void deregisterObserver(Role role, ObserverType* observer);
    /// Removes the observer from the list of every role, here and in every descendant; an all-role
    /// registration stays.
    void deregisterObserverAllRoles(ObserverType* observer);
    /// Forgets the observer in the set used to drop back links on destruction.
    void removeObserver(ObserverType* observer);

    /// Delivers one notification. Allocates nothing beyond the payload copy. An exception of an
    /// observer leaves at once; the observers after it are not called.
    void notify(Role role, Observable* source, Payload payload) const;

    /// Holds this observable's mutex until the returned lock goes. A caller that notifies on a
    /// descendant whose observers notify here takes it first, so that the ancestor is locked
    /// before the descendant as everywhere else.
    std::unique_lock<std::recursive_mutex> holdLock() const {
        return std::unique_lock<std::recursive_mutex>(mutex);
    }

    /// Makes this observable a child of `parent`. A child that has no parent yet takes over the
    /// parent's registrations; one that has a parent keeps it and is only listed as a child (it gets
    /// the registrations made there later). A child that is destroyed leaves every parent that lists it.
    void addAsChildObservable(Observable* parent);
    /// Detaches this observable from `parent`.
    void removeAsChildObservable(Observable* parent);

protected:
    void addChildObservable(Observable* child);
    void removeChildObservable(Observable* child);

private:
    friend class Observer<Role, Payload>;

    /// Erases the observer from this observable's own lists, not from its descendants'. The caller
    /// holds the mutex.
    void forgetObserver(ObserverType* observer);
    /// Drops the observers' back links and leaves parents and children (the destructor's work).
    void unlinkAll();
    /// Drops `gone` from this observable's parents. The caller holds the mutex.
    void forgetParent(Observable* gone);

    std::set<ObserverType*> observers;
    std::map<Role, RegistrationList<ObserverType*>> roleObservers;
    RegistrationList<ObserverType*> allRoleObservers;
    /// Children in no particular order (a device instance has every unit of it as a child).
    std::set<Observable*> children;
    /// The parent whose registrations this observable took over, or null.
    Observable* parent;
    /// The other parents that list this observable as a child, so that it leaves them when it goes.
    std::set<Observable*> otherParents;
    /// Guards the lists above and is held while notify calls the observers, so an observer that
    /// passes a notification on takes the next observable's mutex under this one. The order of the
    /// system's observables, outermost first:
    ///  1. whatever announces a run (the execution, a chart's stepper): the run's session and steps
    ///     go from there to the project's device instances, programs and units;
    ///  2. a parent before its children, as registration walks down the tree: a device instance
    ///     before its units, a unit before its connectors and state variables, a connector before
    ///     its information; a data-flow program's graph before the graph's units;
    ///  3. what changed before what passes the change on as its own: a unit, its connectors and state
    ///     variables and the graph before their data-flow program (TypeChanged, GraphElementAdded,
    ///     ActorNameRegistered and EdgeDelayChanged become the program's notifications), a global
    ///     variable before the project.
    /// So for a data-flow program: device instance, unit, connector, program. Nothing that holds a
    /// program's mutex reaches for one of its units': the program tells its units of a run after its
    /// own notification has let go (lumgen::sdf::Model::announceExecutionSession).
    mutable std::recursive_mutex mutex;
};

} // namespace observer
} // namespace util

// The one instantiation of the system lives in the engine library.
extern template class util::observer::Observer<lumgen::observer::DataRole, orvek::core::variant::Variant>;
extern template class util::observer::Observable<lumgen::observer::DataRole, orvek::core::variant::Variant>;

namespace lumgen {
namespace observer {

using Observer = util::observer::Observer<DataRole, orvek::core::variant::Variant>;
using Observable = util::observer::Observable<DataRole, orvek::core::variant::Variant>;

} // namespace observer
} // namespace lumgen
