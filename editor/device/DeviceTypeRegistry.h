#pragma once

#include <engine/device/model/DeviceType.h>
#include <engine/device/model/DeviceTypeId.h>
#include <engine/model/Observer.h>
#include <engine/model/UniqueId.h>

#include <QIcon>
#include <QMap>
#include <QObject>
#include <QString>

#include <map>
#include <memory>

namespace lumgen {
namespace device {
namespace model {
class DeviceInstance;
} // namespace model
} // namespace device
namespace sdf {
class ActorVariantDescriptor;
class ActorVariantRegistry;
} // namespace sdf
} // namespace lumgen

namespace orvek {
namespace qt {
namespace translation {
class Container;
} // namespace translation
} // namespace qt
} // namespace orvek

namespace wirebench {
namespace device {

/// The editor's companion of the engine's device-type registry: for every device type the engine
/// registers (TypeRegistered, 55) it takes up the type's catalogue (the translation part of its
/// device-type file, each file read once) and icon, and those of its subdevice types, whose catalogues
/// are merged into one per tree. It answers translated names of device types, device instances and
/// the unit variants that devices offer, translations of any text of a type, xml ids and icons (a
/// folder icon when a type has none).
///
/// Entries are never removed; registering a type again replaces its catalogue (with a debug message)
/// and its icon when the new one loads.
///
/// Threads: GUI thread only; the engine registers device types on the starting thread (start-up,
/// project loading), which is the GUI thread.
class DeviceTypeRegistry : public QObject, public lumgen::observer::Observer {
    Q_OBJECT

public:
    using DeviceTypeId = lumgen::device::model::DeviceTypeId;
    using ContainerPtr = std::shared_ptr<orvek::qt::translation::Container>;
    using VariantId = util::UniqueId<lumgen::sdf::ActorVariantDescriptor>;

    /// The one registry, made on first use.
    static DeviceTypeRegistry& singleton();
    ~DeviceTypeRegistry() override;

    /// The text in the type's catalogue when it has it, else in the global unit catalogue.
    QString translateForDeviceType(const DeviceTypeId& typeId, const QString& text) const;
    /// The display name of a registered type, translated; the null text for an unknown id.
    QString deviceTypeDisplayName(const DeviceTypeId& typeId) const;
    /// The instance's name translated by the catalogue of the first type, from the instance up through
    /// its parents, that has it, else by the global catalogue; the null text for no instance.
    QString deviceInstanceDisplayName(lumgen::device::model::DeviceInstance* instance) const;
    /// The shown name of a unit variant offered by a device: the unit type's translated name when the
    /// variant bears the type's name, else its own display name, else its name translated by its
    /// device type's or the global catalogue. The null text when the variant or its device is missing.
    QString actorVariantDisplayName(const std::shared_ptr<lumgen::sdf::ActorVariantRegistry>& registry,
                                    const VariantId& variantId) const;
    /// The xml id of the registered type, or of the instance's type; the null text when there is none.
    QString deviceTypeXmlId(const DeviceTypeId& typeId) const;
    QString deviceTypeXmlId(lumgen::device::model::DeviceInstance* instance) const;
    /// The type's icon; the folder icon when it has none.
    QIcon icon(const DeviceTypeId& typeId) const;
    /// The folder icon (closed, and open for the "on" state).
    QIcon defaultIcon() const { return defaultIcon_; }
    /// The catalogue a type translates with; empty when it has none.
    ContainerPtr translator(const DeviceTypeId& typeId) const;

    /// TypeRegistered (55) with the type's xml id: takes up the type (see the class comment), then
    /// emits deviceTypeAdded. Other roles and payloads are ignored.
    void on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable* source,
                   const orvek::core::variant::Variant& payload) override;

    /// Takes up the subdevice types below `parent`, in its order, merging their catalogues into
    /// `accumulated` (which the first one with a catalogue becomes when it is empty). A subtype keeps a
    /// catalogue it has already; icons come from the parent's folder and replace earlier ones.
    void registerSubdeviceTypes(const lumgen::device::model::DeviceTypePtr& parent, ContainerPtr accumulated);

signals:
    /// A type's catalogue and icon are registered.
    void deviceTypeAdded(lumgen::device::model::DeviceTypePtr type);
    /// Declared for subscribers; nothing raises it.
    void deviceTypeRemoved(lumgen::device::model::DeviceTypePtr type);
    /// Raised by the component library when the attached devices it shows may have changed.
    void pnpDevicesChanged();

private:
    DeviceTypeRegistry();

    /// The catalogue of a type's definition file, from the file cache or newly read (cached then);
    /// empty when the file does not read (debug message with the loader's error).
    ContainerPtr catalogueOf(const lumgen::device::model::DeviceType& type);

    std::map<DeviceTypeId, ContainerPtr> translators_;
    QMap<QString, ContainerPtr> files_;
    std::map<DeviceTypeId, QIcon> icons_;
    QIcon defaultIcon_;
};

} // namespace device
} // namespace wirebench
