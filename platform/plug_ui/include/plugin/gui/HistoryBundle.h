#pragma once

#include <plugin/gui/PropertyBuffer.h>
#include <plugin/gui/VariableHistoryBuffer.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace plugin {
namespace gui {

/// The four kinds of variables of a unit or device.
enum class VariableKind { Input = 0, Output = 1, StateVariable = 2, ConfigVariable = 3 };

/// The news about a widget's registered variables gathered since the last delivery: per variable
/// name and kind, the recent values (a VariableHistoryBuffer) and the changed properties (a
/// PropertyBuffer). A variable without news has neither: its lookups give null.
///
/// Adding news for a name that already has some merges them: the values are appended (the
/// longer of the two maximum sizes holds), the properties overwrite. The bundle keeps copies,
/// so buffers handed in stay untouched and may be shared with other receivers. Empty buffers
/// bring no news and are not kept.
///
/// The bundle does not lock; its owner serialises additions against delivery.
class HistoryBundle {
public:
    using HistoryMap = std::map<std::string, std::shared_ptr<VariableHistoryBuffer>, std::less<>>;
    using PropertyMap = std::map<std::string, std::shared_ptr<PropertyBuffer>, std::less<>>;

    HistoryBundle();
    HistoryBundle(const HistoryBundle&) = delete;
    HistoryBundle& operator=(const HistoryBundle&) = delete;
    /// Takes over the other bundle's news; the other is left empty.
    HistoryBundle(HistoryBundle&& other) noexcept;
    HistoryBundle& operator=(HistoryBundle&& other) noexcept;

    /// Forgets all news.
    virtual void clear();
    virtual ~HistoryBundle();

    void addInputHistory(const char* name, const std::shared_ptr<VariableHistoryBuffer>& history);
    void addOutputHistory(const char* name, const std::shared_ptr<VariableHistoryBuffer>& history);
    void addStateVariableHistory(const char* name, const std::shared_ptr<VariableHistoryBuffer>& history);
    void addConfigVariableHistory(const char* name, const std::shared_ptr<VariableHistoryBuffer>& history);

    void addInputPropertyHistory(const char* name, const std::shared_ptr<PropertyBuffer>& properties);
    void addOutputPropertyHistory(const char* name, const std::shared_ptr<PropertyBuffer>& properties);
    void addStateVariablePropertyHistory(const char* name, const std::shared_ptr<PropertyBuffer>& properties);
    void addConfigVariablePropertyHistory(const char* name, const std::shared_ptr<PropertyBuffer>& properties);

    /// The recent values of the variable; null when it has no news.
    std::shared_ptr<VariableHistoryBuffer> getInputHistory(const char* name) const;
    std::shared_ptr<VariableHistoryBuffer> getOutputHistory(const char* name) const;
    std::shared_ptr<VariableHistoryBuffer> getStateVariableHistory(const char* name) const;
    std::shared_ptr<VariableHistoryBuffer> getConfigVariableHistory(const char* name) const;

    /// The changed properties of the variable; null when none changed.
    std::shared_ptr<PropertyBuffer> getInputPropertyHistory(const char* name) const;
    std::shared_ptr<PropertyBuffer> getOutputPropertyHistory(const char* name) const;
    std::shared_ptr<PropertyBuffer> getStateVariablePropertyHistory(const char* name) const;
    std::shared_ptr<PropertyBuffer> getConfigVariablePropertyHistory(const char* name) const;

    /// The same operations with the kind as an argument.
    void addHistory(VariableKind kind, const char* name, const std::shared_ptr<VariableHistoryBuffer>& history);
    void addPropertyHistory(VariableKind kind, const char* name, const std::shared_ptr<PropertyBuffer>& properties);
    std::shared_ptr<VariableHistoryBuffer> getHistory(VariableKind kind, const char* name) const;
    std::shared_ptr<PropertyBuffer> getPropertyHistory(VariableKind kind, const char* name) const;

    /// All value histories, and all property buffers, of one kind, in name order.
    const HistoryMap& histories(VariableKind kind) const { return histories_[index(kind)]; }
    const PropertyMap& propertyHistories(VariableKind kind) const { return properties_[index(kind)]; }

    /// Keeps at most `depth` newest values (at least one) in the history of that name.
    void limitHistory(VariableKind kind, const std::string& name, std::size_t depth);

    /// True when no variable has news.
    bool empty() const;

private:
    static constexpr int kinds = 4;
    static int index(VariableKind kind) { return static_cast<int>(kind); }

    HistoryMap histories_[kinds];
    PropertyMap properties_[kinds];
};

/// The history bundle that a unit widget receives.
class UnitHistoryBundle : public HistoryBundle {
public:
    UnitHistoryBundle() = default;
    UnitHistoryBundle(UnitHistoryBundle&&) noexcept = default;
    UnitHistoryBundle& operator=(UnitHistoryBundle&&) noexcept = default;
    ~UnitHistoryBundle() override;
};

/// The history bundle that a device widget receives.
class DeviceHistoryBundle : public HistoryBundle {
public:
    DeviceHistoryBundle() = default;
    DeviceHistoryBundle(DeviceHistoryBundle&&) noexcept = default;
    DeviceHistoryBundle& operator=(DeviceHistoryBundle&&) noexcept = default;
    ~DeviceHistoryBundle() override;
};

} // namespace gui
} // namespace plugin
