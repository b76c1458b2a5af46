#pragma once

#include <engine/model/Observer.h>
#include <engine/model/Registry.h>

#include <lumutil/XmlSerializer.h>
#include <lumutil/XmlString.h>

#include <xercesc/util/XercesDefs.hpp>

#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

XERCES_CPP_NAMESPACE_BEGIN
class DOMDocument;
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace lumgen {
namespace sdf {

class ActorType;
class BasicActorType;

/// The process-wide registry of unit types, by numeric id and by xml id (the unit:id of its
/// unit.xml). The host loads each unit directory once at start-up: the registry walks the tree,
/// reads the "unit.xml" of every unit folder (a directory whose name ends in ".unit"), registers one
/// unit type per unit:unittype element and announces each with TypeRegistered (55, the xml id as
/// util::XmlString). Problems in the files are logged and the file or unit type concerned is
/// skipped; loading goes on with the rest.
///
/// The registry has no lock: it is filled on the starting thread before programs are loaded and
/// only read afterwards.
class ActorTypeRegistry : public lumgen::model::Registry<util::UniqueId<ActorType>, std::shared_ptr<ActorType>>,
                          public lumgen::observer::Observable {
public:
    using Id = util::UniqueId<ActorType>;
    using ActorTypes = std::vector<std::shared_ptr<ActorType>>;

    /// The plug-in kinds that unit types may name: "simulation", "dialog" and "schematic", filled by
    /// the registry's constructor and again by init.
    static std::set<util::XmlString> _pluginTypes;

    static ActorTypeRegistry& singleton();

    /// Start-up: fills the plug-in kinds.
    void init();
    /// Shut-down: empties both maps and the plug-in kinds; registered observers stay.
    void done();

    /// Loads every unit folder below the directory (or the unit folder itself). A missing path, or
    /// one that is not a directory, loads nothing. Unit folders are leaves; directories whose name
    /// begins with "." are not entered; a directory reached again through a link is walked once.
    void loadActorTypes(const std::filesystem::path& directory);

    /// Reads one unit.xml and registers its unit types; each registered type is appended to `types`
    /// when given. A file that cannot be parsed is logged and skipped. Throws util::Exception when
    /// the file has no unit:unittypes element or a unit type cannot be built (a missing required
    /// element, a name used twice); the types registered from the file until then stay.
    virtual void loadTypes(const std::filesystem::path& file, ActorTypes* types = nullptr);

    /// The numeric id of the type registered under the xml id; the null id when there is none.
    Id getId(const util::XmlString& xmlId) const;

    ~ActorTypeRegistry() override;

private:
    /// Sets the plug-in kinds to the three that unit types may name.
    static void fillPluginTypes();
    using Document = XERCES_CPP_NAMESPACE::DOMDocument;
    using Element = XERCES_CPP_NAMESPACE::DOMElement;
    using Visited = std::set<std::filesystem::path>;

    ActorTypeRegistry();

    void addDirectory(const std::filesystem::path& directory, Visited& visited);
    void addUnit(const std::filesystem::path& unitFolder);
    /// One unit:unittype element as a unit type; empty when the element is refused (logged).
    std::shared_ptr<ActorType> loadType(const std::shared_ptr<Document>& document, const Element* element,
                                        const std::filesystem::path& file);
    /// Reads the connectors or state variables below `list` (unit:in, unit:out or unit:state);
    /// false when one is refused (logged).
    bool loadVariables(BasicActorType& type, const Element* list, int kind);
    void loadGuiInfo(BasicActorType& type, const Element* guiInfo);
    void loadGuiInfoConnectors(BasicActorType& type, const Element* connectors);
    void loadGuiInfoStateVariables(BasicActorType& type, const Element* state);
    void loadGuiDescription(BasicActorType& type, const Element* description);
    void loadGuiDescriptionConnectors(BasicActorType& type, const Element* connectors);
    void loadGuiDescriptionStateVariables(BasicActorType& type, const Element* state);

    util::XmlSerializer serializer_;
};

} // namespace sdf
} // namespace lumgen
