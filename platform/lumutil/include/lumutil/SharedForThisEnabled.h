#pragma once

#include <memory>

namespace util {

/// The one shared-from-this base behind every SharedForThisEnabled<T>. It is a virtual base, so a
/// class may derive from SharedForThisEnabled of itself and, through a base class, of that base
/// class, and still have a single self reference.
class SharedForThisBase : public std::enable_shared_from_this<SharedForThisBase> {
public:
    virtual ~SharedForThisBase();

protected:
    SharedForThisBase() = default;
    SharedForThisBase(const SharedForThisBase&) noexcept : std::enable_shared_from_this<SharedForThisBase>() {}
    SharedForThisBase& operator=(const SharedForThisBase&) noexcept { return *this; }
};

/// Gives an object that is owned by a std::shared_ptr typed pointers to itself. The object must
/// have been handed to a std::shared_ptr first (objects are made by static create factories);
/// before that, shared_from_this throws std::bad_weak_ptr and weak_from_this is empty.
///
/// A class that inherits SharedForThisEnabled of two types (its own and its base's) names the one
/// it means: `using SharedForThisEnabled<Derived>::shared_from_this;`.
template <class T>
class SharedForThisEnabled : public virtual SharedForThisBase {
public:
    std::shared_ptr<T> shared_from_this() {
        return std::dynamic_pointer_cast<T>(SharedForThisBase::shared_from_this());
    }
    std::shared_ptr<const T> shared_from_this() const {
        return std::dynamic_pointer_cast<const T>(SharedForThisBase::shared_from_this());
    }
    std::weak_ptr<T> weak_from_this() noexcept { return lockedOrEmpty(); }
    std::weak_ptr<const T> weak_from_this() const noexcept {
        return std::const_pointer_cast<const T>(const_cast<SharedForThisEnabled*>(this)->lockedOrEmpty());
    }
    /// The owning pointer; empty while the object is not owned by a shared pointer.
    std::shared_ptr<T> getPtr() { return lockedOrEmpty(); }
    std::shared_ptr<const T> getPtr() const { return weak_from_this().lock(); }

protected:
    SharedForThisEnabled() = default;
    SharedForThisEnabled(const SharedForThisEnabled&) noexcept = default;
    SharedForThisEnabled& operator=(const SharedForThisEnabled&) noexcept = default;
    ~SharedForThisEnabled() override = default;

private:
    std::shared_ptr<T> lockedOrEmpty() noexcept {
        return std::dynamic_pointer_cast<T>(SharedForThisBase::weak_from_this().lock());
    }
};

} // namespace util
