#pragma once

#include <atomic>

namespace plugin {
namespace simulation {

class PluginCallback;
class UnitCallback;
class DeviceCallback;

/// Holds the engine callback a plug-in object talks to. The engine owns every delegate and may
/// re-point it (while the user edits, the callback is a model object; during a run, a session);
/// plug-in objects only refer to their delegate and ask it for the callback on every call.
///
/// Threads: the pointer is atomic (stored with release, read with acquire): a device's delegate is re-pointed on the
/// run thread while the device's owner thread may call back through it (see DeviceDelegate).
class Delegate {
public:
    explicit Delegate(PluginCallback* callback) : callback_(callback) {}
    Delegate(const Delegate& other) : callback_(other.getSimCallback()) {}
    Delegate& operator=(const Delegate& other) {
        setSimCallback(other.getSimCallback());
        return *this;
    }

    PluginCallback* getSimCallback() const { return callback_.load(std::memory_order_acquire); }

protected:
    void setSimCallback(PluginCallback* callback) { callback_.store(callback, std::memory_order_release); }

private:
    std::atomic<PluginCallback*> callback_;
};

/// The delegate of a unit: the same callback, also as its typed pointer.
class UnitDelegate : public Delegate {
public:
    explicit UnitDelegate(UnitCallback* callback);
    UnitDelegate(const UnitDelegate&) = default;
    UnitDelegate(UnitDelegate&&) = default;
    UnitDelegate& operator=(const UnitDelegate&) = default;
    UnitDelegate& operator=(UnitDelegate&&) = default;

    UnitCallback* getSimCallback() const { return callback_; }

protected:
    void setSimCallback(UnitCallback* callback);

private:
    UnitCallback* callback_;
};

/// The delegate of a device. The engine re-points it from outside when a run starts and ends.
///
/// Threads: the engine re-points it on the run thread (a run's device session takes it when it is made and gives it
/// back to the device instance when it goes), while the device's owner thread may call back through it at the same
/// time (a robot's readings stored between runs, a connection message). Both pointers are atomic, so such a caller
/// gets either callback, fully made. A caller goes through a Call, which the delegate counts while it lasts:
/// setSimCallback returns only once no call of another thread still holds the callback it replaced, so the engine
/// may destroy that callback right after (a call of the re-pointing thread itself is not waited for).
class DeviceDelegate : public Delegate {
public:
    /// One call through the delegate: reads the current callback and holds it until the call goes.
    /// Made as a temporary, `Call(delegate)->operation(...)`, it lasts until the operation returned.
    class Call {
    public:
        explicit Call(const DeviceDelegate& delegate);
        ~Call();
        Call(const Call&) = delete;
        Call& operator=(const Call&) = delete;

        DeviceCallback* operator->() const { return callback_; }
        DeviceCallback* get() const { return callback_; }

    private:
        const DeviceDelegate& delegate_;
        DeviceCallback* callback_;
    };

    explicit DeviceDelegate(DeviceCallback* callback);
    DeviceDelegate(const DeviceDelegate& other) : Delegate(other), callback_(other.getSimCallback()) {}
    DeviceDelegate& operator=(const DeviceDelegate& other) {
        setSimCallback(other.getSimCallback());
        return *this;
    }

    /// The current callback, for a caller that does not call through it (a call goes through Call).
    DeviceCallback* getSimCallback() const { return callback_.load(std::memory_order_seq_cst); }
    /// Re-points the delegate; returns once no call of another thread holds the previous callback.
    void setSimCallback(DeviceCallback* callback);

private:
    std::atomic<DeviceCallback*> callback_;
    /// Calls in progress, on every thread.
    mutable std::atomic<int> calls_{0};
};

} // namespace simulation
} // namespace plugin
