/*
 * Starts and stops the process-wide services that the engine depends on. singletons_init must run
 * before any XML or type work. singletons_done shuts the services down in the reverse order, so
 * Xerces is initialized first and terminated last, bracketing the transcoder and all the
 * registries.
 */
#include <engine/model/Singletons.h>

#include <engine/device/model/DeviceTypeRegistry.h>
#include <engine/expr/model/ExpressionParser.h>
#include <engine/model/GlobalVariable.h>
#include <engine/model/TypeRegistry.h>
#include <engine/sdf/ActorTypeRegistry.h>

#include <lumutil/DeprecatedTypeMap.h>
#include <lumutil/Log.h>
#include <lumutil/PluginLoader.h>
#include <lumutil/XmlMemory.h>
#include <lumutil/XmlString.h>
#include <orvek/core/Log.h>
#include <orvek/core/variant/Math.h>
#include <orvek/navigation/Pose.h>

#include <xercesc/util/PlatformUtils.hpp>
#include <xercesc/util/XMLUni.hpp>

namespace lumgen {

void singletons_init(lumgen::observer::Observer* observer, const char* encoding) {
    // The arguments are the default locale, no NLS directory, no panic handler, and the engine's
    // own memory manager, so Xerces allocates through util::xmlMemoryManager.
    xercesc::XMLPlatformUtils::Initialize(xercesc::XMLUni::fgXercescDefaultLocale, nullptr, nullptr,
                                          util::xmlMemoryManager());
    util::XmlString::transcoder_init(encoding);

    sdf::ActorTypeRegistry::singleton().init();
    // The observer is registered only when it is non-null; the same rule applies to the
    // device-type registry below.
    if (observer)
        sdf::ActorTypeRegistry::singleton().registerObserver(lumgen::observer::TypeRegistered, observer);

    device::model::DeviceTypeRegistry::singleton().init();
    if (observer)
        device::model::DeviceTypeRegistry::singleton().registerObserver(lumgen::observer::TypeRegistered, observer);

    model::TypeRegistry::init();
    util::DeprecatedTypeMap::init();
    util::PluginLoader::singleton().init();
    orvek::core::variant::Math::init();
    // The navigation layer's types ("pose", "path") are part of the type list: every program that
    // starts the engine can read and print them, whether or not it calls on that layer itself.
    orvek::navigation::init();
    orvek::core::Log::init();
    lumutil::Log::singleton().init();
    expr::model::ExpressionParser::singleton().init();
}

void singletons_done() {
    expr::model::ExpressionParser::singleton().done();
    lumutil::Log::singleton().done();
    orvek::core::Log::done();
    orvek::core::variant::Math::done();
    util::PluginLoader::singleton().done();
    util::DeprecatedTypeMap::done();
    model::TypeRegistry::done();
    device::model::DeviceTypeRegistry::singleton().done();
    sdf::ActorTypeRegistry::singleton().done();
    // This step has no counterpart in init; it runs before the transcoder and Xerces are shut
    // down.
    model::GlobalVariableTypeHelper::reset();
    util::XmlString::transcoder_done();
    // Runs last, mirroring Initialize at the start of init.
    xercesc::XMLPlatformUtils::Terminate();
}

} // namespace lumgen
