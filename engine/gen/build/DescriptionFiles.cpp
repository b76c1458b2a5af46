/*
 * Shared helpers for the platform and tool-chain readers: a recursive directory walk that hands
 * each regular file to a callback in a stable order, a parser wrapper whose shared pointer
 * releases the Xerces document, and the resolution of a written path against a named base folder.
 * walkFiles checks the start and hands over to walk, which carries the set of canonical
 * directories already entered through the whole recursion.
 */
#include "DescriptionFiles.h"

#include <lumutil/XmlSerializer.h>

#include <xercesc/dom/DOM.hpp>

#include <algorithm>
#include <set>
#include <system_error>
#include <vector>

namespace lumgen {
namespace gen {
namespace build {

namespace fs = std::filesystem;

namespace {

void walk(const fs::path& directory, std::set<fs::path>& visited,
          const std::function<void(const fs::path&)>& handle, const std::function<void(const std::exception&)>& failed) {
    std::error_code error;
    // The canonical form follows links, so a link back to an ancestor maps to a path already in
    // `visited` and ends that branch; a directory whose canonical form cannot be found is skipped
    // without a report.
    const fs::path canonical = fs::canonical(directory, error);
    if (error || !visited.insert(canonical).second)
        return;
    std::vector<fs::path> entries;
    // A listing error ends the loop quietly; the entries read before it are still walked.
    for (fs::directory_iterator it(directory, error), end; !error && it != end; it.increment(error))
        entries.push_back(it->path());
    // Sorting makes the visiting order independent of the order in which the file system lists
    // entries.
    std::sort(entries.begin(), entries.end());
    for (const fs::path& entry : entries) {
        try {
            if (fs::is_directory(entry))
                walk(entry, visited, handle, failed);
            else if (fs::is_regular_file(entry))
                handle(entry);
        } catch (const std::exception& exception) {
            // The exception of one entry goes to the caller's callback and the loop goes on with
            // the next entry.
            failed(exception);
        }
    }
}

} // namespace

void walkFiles(const fs::path& directory, const std::function<void(const fs::path&)>& handle,
               const std::function<void(const std::exception&)>& failed) {
    std::error_code error;
    if (!fs::is_directory(directory, error))
        return;
    std::set<fs::path> visited;
    walk(directory, visited, handle, failed);
}

std::shared_ptr<XERCES_CPP_NAMESPACE::DOMDocument> parseDescription(const fs::path& file) {
    return std::shared_ptr<XERCES_CPP_NAMESPACE::DOMDocument>(util::XmlSerializer().load(file.string()),
                                                              [](XERCES_CPP_NAMESPACE::DOMDocument* document) {
                                                                  // The null check lets the deleter run safely on a
                                                                  // pointer that holds no document.
                                                                  if (document)
                                                                      document->release();
                                                              });
}

fs::path resolvePath(const util::XmlString& path, const util::XmlString& base, const util::XmlString& ownBase,
                     const fs::path& ownFolder, const std::function<fs::path(const util::XmlString&)>& lookup) {
    const fs::path written = toPath(path);
    // Example: base "platform" with ownBase "platform", ownFolder "/p/x" and path "t.xml" gives
    // "/p/x/t.xml".
    if (base == ownBase)
        return ownFolder / written;
    if (lookup) {
        const fs::path folder = lookup(base);
        if (!folder.empty())
            return folder / written;
    }
    return written;
}

} // namespace build
} // namespace gen
} // namespace lumgen
