#pragma once

namespace plugin {
namespace simulation {

class PluginCallback;
class UnitCallback;
class DeviceCallback;

/// Holds the engine callback a plug-in object talks to. The engine owns every delegate and may
/// re-point it (while the user edits, the callback is a model object; during a run, a session);
/// plug-in objects only refer to their delegate and ask it for the callback on every call.
class Delegate {
public:
    explicit Delegate(PluginCallback* callback) : callback_(callback) {}
    Delegate(const Delegate&) = default;
    Delegate(Delegate&&) = default;
    Delegate& operator=(const Delegate&) = default;
    Delegate& operator=(Delegate&&) = default;

    PluginCallback* getSimCallback() const { return callback_; }

protected:
    void setSimCallback(PluginCallback* callback) { callback_ = callback; }

private:
    PluginCallback* callback_;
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
class DeviceDelegate : public Delegate {
public:
    explicit DeviceDelegate(DeviceCallback* callback);
    DeviceDelegate(const DeviceDelegate&) = default;
    DeviceDelegate(DeviceDelegate&&) = default;
    DeviceDelegate& operator=(const DeviceDelegate&) = default;
    DeviceDelegate& operator=(DeviceDelegate&&) = default;

    DeviceCallback* getSimCallback() const { return callback_; }
    void setSimCallback(DeviceCallback* callback);

private:
    DeviceCallback* callback_;
};

} // namespace simulation
} // namespace plugin
