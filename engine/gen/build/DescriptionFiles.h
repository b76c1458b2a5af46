#pragma once

// What the readers of platform and tool-chain descriptions share (not installed).

#include <engine/model/DataRole.h>

#include <lumutil/Log.h>
#include <lumutil/XmlString.h>
#include <orvek/core/variant/Variant.h>

#include <xercesc/util/XercesDefs.hpp>

#include <filesystem>
#include <functional>
#include <memory>

XERCES_CPP_NAMESPACE_BEGIN
class DOMDocument;
XERCES_CPP_NAMESPACE_END

namespace lumgen {
namespace gen {
namespace build {

/// Calls `handle` for every regular file below the directory, depth first, the entries of each
/// directory in name order; a directory reached again through a link is walked once. An exception
/// that `handle` throws is passed to `failed` and the walk goes on. A missing path, or one that is
/// not a directory, walks nothing.
void walkFiles(const std::filesystem::path& directory, const std::function<void(const std::filesystem::path&)>& handle,
               const std::function<void(const std::exception&)>& failed);

/// A parsed description file, released with the pointer. Throws util::Exception naming the file and
/// the position when it cannot be read or parsed.
std::shared_ptr<XERCES_CPP_NAMESPACE::DOMDocument> parseDescription(const std::filesystem::path& file);

/// The path in a path:path against the folder that its path:base names: `ownBase` (for example
/// "platform") means `ownFolder`; `lookup` may map other base names to folders (it returns an
/// empty path for a name it does not know); any other base leaves the path as written.
std::filesystem::path resolvePath(const util::XmlString& path, const util::XmlString& base,
                                  const util::XmlString& ownBase, const std::filesystem::path& ownFolder,
                                  const std::function<std::filesystem::path(const util::XmlString&)>& lookup);

/// Registers a platform or tool chain under both its ids and announces it (TypeRegistered, the XML
/// id); when either id is taken, logs the warning "Could not register <what> "<id>" : duplicate
/// ID." and drops it.
template <class Registry, class Description>
void registerDescription(Registry& registry, const std::shared_ptr<Description>& description, const char* what) {
    if (!registry.add(description->getId(), description->getXmlId(), description)) {
        lumutil::Log::singleton() << lumutil::Log::Warning << "Could not register " << what << " \""
                                  << description->getXmlId() << "\" : duplicate ID." << '\n';
        return;
    }
    registry.notify(lumgen::observer::TypeRegistered, &registry,
                    orvek::core::variant::Variant(description->getXmlId()));
}

/// A text of a description as a file-system path (its UTF-8 form).
inline std::filesystem::path toPath(const util::XmlString& text) { return std::filesystem::u8path(text.toStdString()); }

} // namespace build
} // namespace gen
} // namespace lumgen
