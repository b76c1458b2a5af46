#include <engine/sdf/ActorTypeRegistry.h>

namespace lumgen {
namespace sdf {

std::set<util::XmlString> ActorTypeRegistry::_pluginTypes;

ActorTypeRegistry::ActorTypeRegistry() {
    _pluginTypes.insert("simulation");
    _pluginTypes.insert("dialog");
    _pluginTypes.insert("schematic");
}

ActorTypeRegistry::~ActorTypeRegistry() = default;

ActorTypeRegistry& ActorTypeRegistry::singleton() {
    static ActorTypeRegistry registry;
    return registry;
}

void ActorTypeRegistry::init() {}

void ActorTypeRegistry::done() {
    clear();
    _pluginTypes.clear();
}

} // namespace sdf
} // namespace lumgen
