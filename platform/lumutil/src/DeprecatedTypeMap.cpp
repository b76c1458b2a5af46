#include <lumutil/DeprecatedTypeMap.h>

#include <map>
#include <mutex>

namespace util {

namespace {

/// Old type name -> current type name. Add one line per renamed type.
const struct {
    const char* oldName;
    const char* currentName;
} renamedTypes[] = {
    {nullptr, nullptr}, // end of table
};

std::mutex mapMutex;
std::map<XmlString, XmlString> replacements;

} // namespace

void DeprecatedTypeMap::init() {
    std::lock_guard<std::mutex> lock(mapMutex);
    replacements.clear();
    for (const auto& entry : renamedTypes)
        if (entry.oldName)
            replacements[XmlString(entry.oldName)] = XmlString(entry.currentName);
}

void DeprecatedTypeMap::done() {
    std::lock_guard<std::mutex> lock(mapMutex);
    replacements.clear();
}

XmlString DeprecatedTypeMap::replaceDeprecatedType(const XmlString& name) {
    std::lock_guard<std::mutex> lock(mapMutex);
    const auto found = replacements.find(name);
    return found == replacements.end() ? name : found->second;
}

} // namespace util
