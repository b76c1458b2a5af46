#pragma once

#include <engine/device/model/DeviceInstance.h>

#include <map>
#include <memory>

namespace lumgen {
namespace model {
class GlobalVariable;
class Project;
} // namespace model

namespace device {
namespace model {

/// The project's device "Variables", through which data-flow programs read and write the project's
/// global variables: for every global variable it offers a reader ("<name> reader", any number of
/// units per program) and a writer ("<name> writer", one unit per program, through a private
/// resource of quantity 1), and follows the variables as they are added (GlobalVariableAdded 15),
/// removed (GlobalVariableRemoved 16) and renamed (VariableRenamed 17). Type changes (33) leave the
/// variants as they were offered.
///
/// The device has no type, variables, subdevices or plug-in, is never written to a project file and
/// is made anew with each project. It keeps, per variable object, the lists that offering or
/// withdrawing returned last and the writer's resource, so that a variable that leaves and comes
/// back gets the same variants. A variable whose type has no reader and writer unit type (only
/// "float", "pose", "string" and "floatvector" have one), or whose unit types are not registered,
/// gets no variants.
class VariableDevice : public DeviceInstance {
public:
    /// What offering or withdrawing a variable's variants returned last (empty while never
    /// offered), and its writer's resource.
    struct Offer {
        ActorVariantList reader;
        ActorVariantList writer;
        std::shared_ptr<DeviceResource> writerResource;
    };
    using Offers = std::map<std::shared_ptr<lumgen::model::GlobalVariable>, Offer>;

    /// Makes the device of the project, named "Variables" (made unique among its device
    /// instances), with the variants of the project's global variables.
    static std::shared_ptr<DeviceInstance> create(lumgen::model::Project* project);
    ~VariableDevice() override;

    void on_notify(const lumgen::observer::DataRole& role, lumgen::observer::Observable* source,
                   const orvek::core::variant::Variant& payload) override;

private:
    explicit VariableDevice(lumgen::model::Project* project);

    void insertActorVariants(std::shared_ptr<lumgen::model::GlobalVariable> variable);
    void removeActorVariants(std::shared_ptr<lumgen::model::GlobalVariable> variable);
    void renameActorVariants(std::shared_ptr<lumgen::model::GlobalVariable> variable);
    /// Whether the offered descriptor of a list that offering or withdrawing returned is offered now.
    bool isOffered(const ActorVariantList& list) const;

    Offers offers_;
};

} // namespace model
} // namespace device
} // namespace lumgen
