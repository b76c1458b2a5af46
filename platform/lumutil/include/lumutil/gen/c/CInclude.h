#pragma once

#include <cstddef>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace lumutil {
namespace gen {

class GeneratedFile;

namespace c {

/// How an include names its file: 0 between double quotes (a user include), 1 between angle
/// brackets (a system include).
enum IncludeType { UserInclude = 0, SystemInclude = 1 };

/// One #include line of a C file. An include of a generated file names the file by its path
/// relative to the base folder of the generated tree (in generic form), which the tree's build
/// lists as an include directory. Includes compare by kind and path.
class CInclude {
public:
    static std::shared_ptr<CInclude> create(const std::string& path, IncludeType type = UserInclude);
    static std::shared_ptr<CInclude> create(const GeneratedFile& file, IncludeType type = UserInclude);
    static std::shared_ptr<CInclude> create(const std::shared_ptr<GeneratedFile>& file,
                                            IncludeType type = UserInclude) {
        return create(*file, type);
    }

    /// The path as it stands between the delimiters.
    const std::string& path() const { return path_; }
    IncludeType type() const { return type_; }
    /// The directive, "#include \"path\"" or "#include <path>", without line break.
    std::string directive() const;

    friend bool operator==(const CInclude& a, const CInclude& b) { return a.type_ == b.type_ && a.path_ == b.path_; }
    friend bool operator!=(const CInclude& a, const CInclude& b) { return !(a == b); }
    friend bool operator<(const CInclude& a, const CInclude& b) {
        return a.type_ != b.type_ ? a.type_ < b.type_ : a.path_ < b.path_;
    }

private:
    CInclude(std::string path, IncludeType type) : path_(std::move(path)), type_(type) {}

    std::string path_;
    IncludeType type_;
};

/// Includes in the order of their first addition, each distinct include once.
class CIncludeContainer {
public:
    using IncludePtr = std::shared_ptr<CInclude>;
    using const_iterator = std::vector<IncludePtr>::const_iterator;

    /// Appends the include unless an equal one is held (an empty pointer is ignored); true when
    /// it was appended.
    bool add(const IncludePtr& include);
    bool contains(const CInclude& include) const;
    void clear();

    const_iterator begin() const { return ordered_.begin(); }
    const_iterator end() const { return ordered_.end(); }
    std::size_t size() const { return ordered_.size(); }
    bool empty() const { return ordered_.empty(); }

private:
    std::vector<IncludePtr> ordered_;
    std::set<std::pair<int, std::string>> keys_;
};

/// Base of what collects includes (C files, model objects from which C files are made): each
/// distinct include once, in the order of first addition.
class CIncludeCollector {
public:
    using IncludePtr = CIncludeContainer::IncludePtr;
    using const_include_iterator = CIncludeContainer::const_iterator;

    /// Adds the include unless an equal one is held (an empty pointer is ignored).
    void addInclude(const IncludePtr& include) { includes_.add(include); }
    const_include_iterator getIncludesBegin() const { return includes_.begin(); }
    const_include_iterator getIncludesEnd() const { return includes_.end(); }
    void clearIncludes() { includes_.clear(); }
    const CIncludeContainer& includes() const { return includes_; }

private:
    CIncludeContainer includes_;
};

} // namespace c
} // namespace gen
} // namespace lumutil
