/*
 * Generates C sources and headers. Includes are collected without duplicates, in order of first
 * addition. A source is its include block followed by its text, and a header wraps the same
 * content in a guard built from its relative path. stringLiteral turns any bytes into a C string
 * literal that cannot end early.
 */
#include <lumutil/XmlString.h>
#include <lumutil/gen/GeneratedFile.h>
#include <lumutil/gen/c/CFile.h>
#include <lumutil/gen/c/CInclude.h>
#include <lumutil/gen/c/CString.h>

#include <cctype>

namespace lumutil {
namespace gen {
namespace c {

namespace fs = std::filesystem;

// ---- includes ----

std::shared_ptr<CInclude> CInclude::create(const std::string& path, IncludeType type) {
    return std::shared_ptr<CInclude>(new CInclude(path, type));
}

std::shared_ptr<CInclude> CInclude::create(const GeneratedFile& file, IncludeType type) {
    // The include names the generated file by its path relative to the base, with forward slashes,
    // such as sdf/x_global.h.
    return create(file.getRelativePath().generic_string(), type);
}

std::string CInclude::directive() const {
    return type_ == SystemInclude ? "#include <" + path_ + ">" : "#include \"" + path_ + "\"";
}

bool CIncludeContainer::add(const IncludePtr& include) {
    // A duplicate means the same type and the same path, so one path as a user include and as a
    // system include gives two entries. A null include is refused.
    if (!include || !keys_.emplace(include->type(), include->path()).second)
        return false;
    ordered_.push_back(include);
    return true;
}

bool CIncludeContainer::contains(const CInclude& include) const {
    return keys_.count({include.type(), include.path()}) != 0;
}

void CIncludeContainer::clear() {
    ordered_.clear();
    keys_.clear();
}

// ---- files ----

CFile::~CFile() = default;

std::string CFile::includeBlock() const {
    std::string block;
    for (const IncludePtr& include : includes())
        block += include->directive() + '\n';
    // A blank line separates the directives from the text, and is added only when there are
    // directives.
    if (!block.empty())
        block += '\n';
    return block;
}

std::shared_ptr<CSourceFile> CSourceFile::create(const fs::path& base, const fs::path& subfolder,
                                                 const fs::path& name) {
    return own(new CSourceFile(base, subfolder, name));
}

CSourceFile::~CSourceFile() = default;

std::string CSourceFile::content() const { return includeBlock() + text(); }

std::shared_ptr<CHeaderFile> CHeaderFile::create(const fs::path& base, const fs::path& subfolder,
                                                 const fs::path& name) {
    return own(new CHeaderFile(base, subfolder, name));
}

CHeaderFile::~CHeaderFile() = default;

std::string CHeaderFile::guardName() const {
    // The tests expect sdf/x_global.h to give SDF_X_GLOBAL_H and 9.h to give _9_H.
    std::string name = util::escapeCIdentifier(getRelativePath().generic_string());
    for (char& c : name)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return name;
}

std::string CHeaderFile::content() const {
    const std::string guard = guardName();
    std::string result = "#ifndef " + guard + "\n#define " + guard + "\n\n" + includeBlock() + text();
    // Leaves exactly one empty line before the #endif: text ending in a newline gets one more
    // newline, any other text gets two.
    if (!text().empty())
        result += text().back() == '\n' ? "\n" : "\n\n";
    return result + "#endif /* " + guard + " */\n";
}

// ---- generators ----

CSourceFileGenerator::~CSourceFileGenerator() = default;
CHeaderFileGenerator::~CHeaderFileGenerator() = default;

} // namespace c
} // namespace gen
} // namespace lumutil

namespace lumutil {
namespace gen {
namespace c {

std::string stringLiteral(const std::string& text) {
    static const char digits[] = "01234567";
    std::string result = "\"";
    char previous = '\0';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '\\': result += "\\\\"; break;
        case '"': result += "\\\""; break;
        case '\n': result += "\\n"; break;
        case '\r': result += "\\r"; break;
        case '\t': result += "\\t"; break;
        case '?': result += previous == '?' ? "\\?" : "?"; break;
        default:
            // Control bytes, DEL and every byte of 0x80 and above become octal escapes of exactly
            // three digits, so a digit that follows cannot join the escape. For example, 0xC3
            // becomes \303 and 0 becomes \000.
            if (byte < 0x20 || byte >= 0x7F) {
                result += '\\';
                result += digits[(byte >> 6) & 7];
                result += digits[(byte >> 3) & 7];
                result += digits[byte & 7];
            } else {
                result += c;
            }
        }
        previous = c;
    }
    return result + '"';
}

} // namespace c
} // namespace gen
} // namespace lumutil
