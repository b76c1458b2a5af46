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
        for (std::size_t place = 0; place < observables.places(); ++place) {
            ObservableType* observable = observables.at(place);
            if (!observable)
                continue;
            std::unique_lock<std::recursive_mutex> observableLock(observable->mutex, std::try_to_lock);
            if (!observableLock)
                continue;
            observable->forgetObserver(this);
            observables.erase(observable);
        }
        if (observables.empty())
            return;
        lock.unlock();
        std::this_thread::yield();
    }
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
bool Observable<Role, Payload>::linkObserver(ObserverType* observer) {
    // Either side's list tells whether the two are linked already, and mostly one of them is short
    // (an observer of a hundred thousand units is registered at each of them, a shared type at each
    // variable): the long one is then not searched. An observer listed in `observers` or in a
    // registration here has this observable in its back links, so one whose back links lack it has
    // nothing here; and one with this observable in its back links is listed in `observers` unless
    // removeObserver forgot it, so while none was forgotten, one not in `observers` has nothing here
    // and is not linked back either.
    std::lock_guard<std::recursive_mutex> observerLock(observer->mutex);
    bool fresh = false;
    if (observer->observables.searchesInPlace())
        fresh = observer->observables.count(this) == 0;
    else if (observers.searchesInPlace() && observersComplete)
        fresh = observers.count(observer) == 0;
    tidy(observers);
    // Only unlinkAll walks the back links, holding the observer's mutex, and it adds nothing.
    observer->observables.compact();
    if (fresh) {
        observers.append(observer);
        observer->observables.append(this);
    } else {
        observers.insert(observer);
        observer->observables.insert(this);
    }
    return fresh;
}

template <class Role, class Payload>
void Observable<Role, Payload>::addRegistration(const Registration<Role, Payload>& registration) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    const bool fresh = linkObserver(registration.observer);
    tidy(registrations);
    if (fresh)
        registrations.append(registration);
    else
        registrations.insert(registration);
    for (Observable* child : children)
        child->addRegistration(registration);
}

template <class Role, class Payload>
void Observable<Role, Payload>::addRegistrations(const Registration<Role, Payload>* first, std::size_t count) {
    if (count == 0)
        return;
    std::lock_guard<std::recursive_mutex> lock(mutex);
    const bool fresh = linkObserver(first->observer);
    tidy(registrations);
    // An empty list takes the room of its first entry, as it does for one registration.
    if (registrations.places() != 0)
        registrations.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        // A role named twice is registered once.
        if (!fresh)
            registrations.insert(first[i]);
        else if (std::find(first, first + i, first[i]) == first + i)
            registrations.append(first[i]);
    }
    for (Observable* child : children)
        child->addRegistrations(first, count);
}

template <class Role, class Payload>
void Observable<Role, Payload>::registerObserver(std::initializer_list<Role> roles, ObserverType* observer) {
    // A few roles at a time, as callers name them, are listed on the stack.
    constexpr std::size_t onStack = 8;
    Registration<Role, Payload> stack[onStack];
    std::vector<Registration<Role, Payload>> heap;
    Registration<Role, Payload>* list = stack;
    if (roles.size() > onStack) {
        heap.resize(roles.size());
        list = heap.data();
    }
    std::size_t count = 0;
    for (Role role : roles)
        list[count++] = {observer, role, false};
    addRegistrations(list, count);
}

template <class Role, class Payload>
void Observable<Role, Payload>::registerObserver(ObserverType* observer) {
    addRegistration({observer, Role(), true});
}

template <class Role, class Payload>
void Observable<Role, Payload>::registerObserver(Role role, ObserverType* observer) {
    addRegistration({observer, role, false});
}

template <class Role, class Payload>
void Observable<Role, Payload>::deregisterObserver(ObserverType* observer) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    registrations.erase({observer, Role(), true});
    for (Observable* child : children)
        child->deregisterObserver(observer);
}

template <class Role, class Payload>
void Observable<Role, Payload>::deregisterObserver(Role role, ObserverType* observer) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    registrations.erase({observer, role, false});
    for (Observable* child : children)
        child->deregisterObserver(role, observer);
}

template <class Role, class Payload>
void Observable<Role, Payload>::deregisterObserverAllRoles(ObserverType* observer) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    registrations.eraseAll(registrationHash(observer), [observer](const Registration<Role, Payload>& registration) {
        return registration.observer == observer && !registration.allRoles;
    });
    // Each descendant drops the observer's registrations for every role, whichever roles were
    // registered here.
    for (Observable* child : children)
        child->deregisterObserverAllRoles(observer);
}

template <class Role, class Payload>
void Observable<Role, Payload>::removeObserver(ObserverType* observer) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    if (observers.erase(observer) != 0)
        observersComplete = false;
}

template <class Role, class Payload>
void Observable<Role, Payload>::forgetObserver(ObserverType* observer) {
    // Only gaps are left: an observer may go while a notification of this observable (on this
    // thread) walks the registrations.
    registrations.eraseAll(registrationHash(observer),
                           [observer](const Registration<Role, Payload>& entry) { return entry.observer == observer; });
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
template <class Selects>
void Observable<Role, Payload>::callObservers(Selects calls, Role role, Observable* source,
                                              const Payload& payload) const {
    for (std::size_t place = 0; place < registrations.places(); ++place) {
        const Registration<Role, Payload>& registration = registrations.at(place);
        if (registration.observer && calls(registration)) {
            ObserverType* observer = registration.observer;
            observer->on_notify(role, source, payload);
        }
    }
}

template <class Role, class Payload>
void Observable<Role, Payload>::notify(Role role, Observable* source, Payload payload) const {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    struct Walk {
        unsigned& depth;
        explicit Walk(unsigned& d) : depth(d) { ++depth; }
        ~Walk() { --depth; }
    } walk(notifying);
    using Entry = Registration<Role, Payload>;
    callObservers([role](const Entry& r) { return !r.allRoles && r.role == role; }, role, source, payload);
    callObservers([](const Entry& r) { return r.allRoles; }, role, source, payload);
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
    std::lock_guard<std::recursive_mutex> childLock(child->mutex);
    tidy(children);
    // A child lists every parent that lists it (a device instance lists each of its units): one that
    // does not name this observable is not listed here.
    if (child->parent != this && child->otherParents.searchesInPlace() && child->otherParents.count(this) == 0)
        children.append(child);
    else if (!children.insert(child))
        return;
    if (child->parent) {
        child->tidy(child->otherParents);
        child->otherParents.insert(this);
        return;
    }
    child->parent = this;
    for (const Registration<Role, Payload>& registration : registrations)
        child->addRegistration(registration);
}

template <class Role, class Payload>
void Observable<Role, Payload>::removeChildObservable(Observable* child) {
    std::lock_guard<std::recursive_mutex> lock(mutex);
    if (children.erase(child) == 0)
        return;
    tidy(children);
    std::lock_guard<std::recursive_mutex> childLock(child->mutex);
    child->forgetParent(this);
    // A detached child stops calling the observers it took over from this parent, so it never calls
    // one that is destroyed later. The observers keep their back links to the child (and the child
    // keeps them in `observers`), so whichever side goes first still cleans up the other.
    for (const Registration<Role, Payload>& registration : registrations) {
        if (registration.allRoles)
            child->deregisterObserver(registration.observer);
        else
            child->deregisterObserver(registration.role, registration.observer);
    }
}

} // namespace observer
} // namespace util
