#pragma once

// Definitions of the observer templates. Only the translation unit that instantiates them includes
// this file; everybody else uses the instantiation that the engine library exports.

#include <engine/model/Observer.h>

#include <thread>

namespace util {
namespace observer {

// ---- Observer ----

template <class Role, class Payload>
Observer<Role, Payload>::Observer() = default;

template <class Role, class Payload>
Observer<Role, Payload>::Observer(const Observer&) : Observer() {}

template <class Role, class Payload>
Observer<Role, Payload>& Observer<Role, Payload>::operator=(const Observer&) {
    return *this;
}

template <class Role, class Payload>
Observer<Role, Payload>::~Observer() {
    // An observable that goes away meanwhile on another thread drops its back link here, under this
    // observer's mutex, and is freed right after: so an observable is touched only while its link is
    // still here, with this mutex held. Its own mutex is then only tried (it is otherwise taken
    // before an observer's); when it is busy, this mutex is let go so that its holder can finish, and
    // the observer tries again.
    //
    // The back links name every observable at which the observer is registered, descendants reached
    // through the tree included, so each of them is cleaned on its own, without recursion.
    for (;;) {
        std::unique_lock<std::recursive_mutex> lock(mutex);
        if (observables.empty())
            return;
        for (auto link = observables.begin(); link != observables.end();) {
            ObservableType* observable = *link;
            std::unique_lock<std::recursive_mutex> observableLock(observable->mutex, std::try_to_lock);
            if (!observableLock) {
                ++link;
                continue;
            }
            observable->forgetObserver(this);
            link = observables.erase(link);
        }
        if (observables.empty())
            return;
        lock.unlock();
        std::this_thread::yield();
    }
}

template <class Role, class Payload>
void Observer<Role, Payload>::addToObservables(ObservableType* observable) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    observables.insert(observable);
}

template <class Role, class Payload>
void Observer<Role, Payload>::removeFromObservables(ObservableType* observable) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    observables.erase(observable);
}

// ---- Observable ----

template <class Role, class Payload>
Observable<Role, Payload>::Observable() : parent(nullptr) {}

template <class Role, class Payload>
Observable<Role, Payload>::Observable(const Observable&) : Observable() {}

template <class Role, class Payload>
Observable<Role, Payload>& Observable<Role, Payload>::operator=(const Observable&) {
    return *this;
}

template <class Role, class Payload>
Observable<Role, Payload>::~Observable() {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    for (ObserverType* observer : observers)
        observer->removeFromObservables(this);
    // The parent's lists are not locked here (that would take a child's mutex before its parent's):
    // an observable must not be destroyed while another thread works on its parent.
    if (parent)
        parent->children.erase(this);
    for (Observable* child : children) {
        std::lock_guard<std::recursive_mutex> childLock(child->mutex);
        if (child->parent == this)
            child->parent = nullptr;
    }
}

template <class Role, class Payload>
void Observable<Role, Payload>::registerObserver(ObserverType* observer) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    observers.insert(observer);
    allRoleObservers.insert(observer);
    observer->addToObservables(this);
    for (Observable* child : children)
        child->registerObserver(observer);
}

template <class Role, class Payload>
void Observable<Role, Payload>::registerObserver(Role role, ObserverType* observer) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    observers.insert(observer);
    roleObservers[role].insert(observer);
    observer->addToObservables(this);
    for (Observable* child : children)
        child->registerObserver(role, observer);
}

template <class Role, class Payload>
void Observable<Role, Payload>::deregisterObserver(ObserverType* observer) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    allRoleObservers.erase(observer);
    for (Observable* child : children)
        child->deregisterObserver(observer);
}

template <class Role, class Payload>
void Observable<Role, Payload>::deregisterObserver(Role role, ObserverType* observer) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    const auto entry = roleObservers.find(role);
    if (entry != roleObservers.end())
        entry->second.erase(observer);
    for (Observable* child : children)
        child->deregisterObserver(role, observer);
}

template <class Role, class Payload>
void Observable<Role, Payload>::deregisterObserverAllRoles(ObserverType* observer) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    for (auto& entry : roleObservers) {
        entry.second.erase(observer);
        for (Observable* child : children)
            child->deregisterObserver(entry.first, observer);
    }
    for (Observable* child : children)
        child->deregisterObserverAllRoles(observer);
}

template <class Role, class Payload>
void Observable<Role, Payload>::removeObserver(ObserverType* observer) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    observers.erase(observer);
}

template <class Role, class Payload>
void Observable<Role, Payload>::forgetObserver(ObserverType* observer) {
    allRoleObservers.erase(observer);
    for (auto& entry : roleObservers)
        entry.second.erase(observer);
    observers.erase(observer);
}

template <class Role, class Payload>
void Observable<Role, Payload>::notify(Role role, Observable* source, Payload payload) const {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    const auto entry = roleObservers.find(role);
    if (entry != roleObservers.end())
        for (ObserverType* observer : entry->second)
            observer->on_notify(role, source, payload);
    for (ObserverType* observer : allRoleObservers)
        observer->on_notify(role, source, payload);
}

template <class Role, class Payload>
void Observable<Role, Payload>::addAsChildObservable(Observable* newParent) {
    // The parent's mutex is taken first, and the child's under it (addChildObservable).
    if (newParent && newParent != this)
        newParent->addChildObservable(this);
}

template <class Role, class Payload>
void Observable<Role, Payload>::removeAsChildObservable(Observable* oldParent) {
    if (oldParent && oldParent != this)
        oldParent->removeChildObservable(this);
}

template <class Role, class Payload>
void Observable<Role, Payload>::addChildObservable(Observable* child) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    if (!children.insert(child).second)
        return;
    std::lock_guard<std::recursive_mutex> childLock(child->mutex);
    if (child->parent)
        return;
    child->parent = this;
    for (const auto& entry : roleObservers)
        for (ObserverType* observer : entry.second)
            child->registerObserver(entry.first, observer);
    for (ObserverType* observer : allRoleObservers)
        child->registerObserver(observer);
}

template <class Role, class Payload>
void Observable<Role, Payload>::removeChildObservable(Observable* child) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    if (children.erase(child) == 0)
        return;
    std::lock_guard<std::recursive_mutex> childLock(child->mutex);
    if (child->parent == this)
        child->parent = nullptr;
    // A detached child stops calling the observers it took over from this parent, so it never calls
    // one that is destroyed later. The observers keep their back links to the child (and the child
    // keeps them in `observers`), so whichever side goes first still cleans up the other.
    for (ObserverType* observer : allRoleObservers)
        child->deregisterObserver(observer);
    for (const auto& entry : roleObservers)
        for (ObserverType* observer : entry.second)
            child->deregisterObserver(entry.first, observer);
}

} // namespace observer
} // namespace util
