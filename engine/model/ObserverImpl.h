#pragma once

// Definitions of the observer templates. Only the translation unit that instantiates them includes
// this file; everybody else uses the instantiation that the engine library exports.

#include <engine/model/Observer.h>

#include <thread>

#if defined(__SANITIZE_THREAD__)
#define LUMGEN_THREAD_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define LUMGEN_THREAD_SANITIZER 1
#endif
#endif
#ifdef LUMGEN_THREAD_SANITIZER
#include <sanitizer/tsan_interface.h>
#endif

namespace util {
namespace observer {

namespace detail {

/// Tells ThreadSanitizer that the mutex ends here. std::recursive_mutex does not (its destructor is
/// trivial), so a mutex made later at the same address, as observables on a stack are, would take
/// over the lock order recorded for this one and be reported in cycles it is not part of.
inline void mutexEnds([[maybe_unused]] std::recursive_mutex& mutex) {
#ifdef LUMGEN_THREAD_SANITIZER
    __tsan_mutex_destroy(&mutex, 0);
#endif
}

} // namespace detail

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
    unlinkAll();
    detail::mutexEnds(mutex);
}

template <class Role, class Payload>
void Observer<Role, Payload>::unlinkAll() {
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
    unlinkAll();
    detail::mutexEnds(mutex);
}

template <class Role, class Payload>
void Observable<Role, Payload>::unlinkAll() {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    for (ObserverType* observer : observers)
        observer->removeFromObservables(this);
    // The parent's lists are not locked here (that would take a child's mutex before its parent's):
    // an observable must not be destroyed while another thread works on its parent.
    if (parent)
        parent->children.erase(this);
    for (Observable* other : otherParents)
        other->children.erase(this);
    for (Observable* child : children) {
        std::lock_guard<std::recursive_mutex> childLock(child->mutex);
        child->forgetParent(this);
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
void Observable<Role, Payload>::forgetParent(Observable* gone) {
    if (parent == gone)
        parent = nullptr;
    else
        otherParents.erase(gone);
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
    if (child->parent) {
        child->otherParents.insert(this);
        return;
    }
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
    child->forgetParent(this);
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
