#pragma once

#include <engine/gen/build/ToolChain.h>
#include <engine/model/Observer.h>
#include <engine/model/Registry.h>

#include <lumutil/XmlString.h>

#include <xercesc/util/XercesDefs.hpp>

#include <filesystem>
#include <memory>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace lumgen {
namespace gen {
namespace build {

/// The process-wide registry of tool chains, by numeric id and by XML id (each refusing a second
/// tool chain), and the current tool chain, remembered by numeric id.
///
/// A tool-chain file holds any number of tc:toolchain children of its root element (names matched
/// as written, prefixes included; a missing attribute reads as the empty text):
///
///     <tc:toolchains>
///       <tc:toolchain tc:id="host-gcc" tc:arch="host">
///         <tc:cmake tc:makefileGenerator="Unix Makefiles">
///           <tc:toolchain path:base="toolchain" path:path="x.cmake"/>   (optional)
///         </tc:cmake>
///         <tc:make .../> <tc:compiler .../> <tc:linker .../> <tc:archiver .../>  (tc:command, tc:flags)
///         <tc:config/> <tc:environment> <tc:configureEnvironment/> <tc:buildEnvironment/> </tc:environment>
///         <tc:defines> <tc:define tc:name="N" tc:value="V"/> </tc:defines>
///         <tc:ptmaps> <tc:ptmap tc:typeid="int8" tc:name="int8_t"> <tc:include tc:file="stdint.h" tc:type="system"/>
///         </tc:ptmap> </tc:ptmaps>
///         <tc:uploaders/> <tc:debuggers/>                       (optional; tc:uploader, tc:debugger with tc:id)
///       </tc:toolchain>
///     </tc:toolchains>
///
/// Every registered tool chain is announced with TypeRegistered (55, the XML id as
/// util::XmlString). The registry has no lock: the host fills it on its starting thread before a
/// generation run and only reads it afterwards.
class ToolChainRegistry : public util::Registry<ToolChain::Id, std::shared_ptr<ToolChain>>,
                          public lumgen::observer::Observable {
public:
    using ToolChainPtr = std::shared_ptr<ToolChain>;

    /// The one registry, made on first use; for observers and iteration.
    static ToolChainRegistry& singleton();

    /// Empties both indexes; the current id stays.
    static void init();
    /// Reads every file whose extension is exactly ".xml" below the directory, depth first, entries
    /// in name order; a directory reached again through a link is walked once. A file that fails
    /// (unreadable, malformed, a required element missing) is logged ("Error loading tool chain: "
    /// and the reason, which names the file and the position) and the walk goes on; the tool chains
    /// of that file registered before the failure stay. A missing path loads nothing.
    static void loadToolChains(const std::filesystem::path& directory);

    /// The tool chain becomes current when it is registered; otherwise the current id becomes null.
    static void setCurrent(const ToolChain::Id& id);
    static void setCurrent(const util::XmlString& xmlId);
    /// The current tool chain; null when there is none or it is no longer registered.
    static ToolChainPtr getCurrent();

    static ToolChainPtr getToolChain(const ToolChain::Id& id) { return singleton().get(id); }
    static ToolChainPtr getToolChain(const util::XmlString& xmlId) { return singleton().get(xmlId); }

    ~ToolChainRegistry() override;

private:
    ToolChainRegistry();
    ToolChainRegistry(const ToolChainRegistry&) = delete;
    ToolChainRegistry& operator=(const ToolChainRegistry&) = delete;

    /// Reads every tc:toolchain of the file. Throws util::Exception for a file that cannot be
    /// parsed or a tool chain with a missing required element.
    void loadToolChain(const std::filesystem::path& file);
    /// Reads one tc:toolchain element of the file and registers it.
    void loadToolChain(const XERCES_CPP_NAMESPACE::DOMElement* element, const std::filesystem::path& file);

    ToolChain::Id current_;
};

} // namespace build
} // namespace gen
} // namespace lumgen
