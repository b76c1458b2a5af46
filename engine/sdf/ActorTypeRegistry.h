#pragma once

#include <engine/model/Observer.h>
#include <engine/model/Registry.h>

#include <lumutil/XmlString.h>

#include <memory>
#include <set>

namespace lumgen {
namespace sdf {

class ActorType;

/// The process-wide registry of unit types, by numeric id and by xml id (the unit type id of its
/// unit description). Loading a unit type announces it with TypeRegistered (55).
class ActorTypeRegistry : public lumgen::model::Registry<util::UniqueId<ActorType>, std::shared_ptr<ActorType>>,
                          public lumgen::observer::Observable {
public:
    /// The plug-in kinds that unit types may name; the registry's constructor adds "simulation",
    /// "dialog" and "schematic".
    static std::set<util::XmlString> _pluginTypes;

    static ActorTypeRegistry& singleton();

    /// Start-up: nothing to prepare.
    void init();
    /// Shut-down: empties both maps and the plug-in kinds; registered observers stay.
    void done();

    ~ActorTypeRegistry() override;

private:
    ActorTypeRegistry();
};

} // namespace sdf
} // namespace lumgen
