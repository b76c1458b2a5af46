#pragma once

// The names of a row of numbered ports as a running unit keeps them: texts made once per row and kept while the
// library is loaded, so that a unit holds a pointer and a count, which lie in its first cache lines with the rest of
// what its step touches, and every unit of the library that names the same row reads the same few texts.

#include <unitframe/VisiblePorts.h>

#include <cstddef>
#include <map>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

namespace unitframe {

/// The names of ports `first` to `first + count - 1` of a row named by a printf format ("s%d").
class PortRow {
public:
    PortRow() = default;
    PortRow(const char* format, int first, int count) : names_(texts(format, first, count)), count_(count) {}

    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    const char* operator[](std::size_t i) const { return names_[i]; }
    const char* const* begin() const { return names_; }
    const char* const* end() const { return names_ + count_; }

private:
    /// The row's texts, made on its first use. Threads: any; the rows are made under a mutex, and a row once made
    /// never changes.
    static const char* const* texts(const char* format, int first, int count) {
        struct Row {
            std::vector<std::string> texts;
            std::vector<const char*> names;
        };
        static std::mutex mutex;
        static std::map<std::tuple<std::string, int, int>, Row> rows;
        std::lock_guard<std::mutex> lock(mutex);
        Row& row = rows[std::make_tuple(std::string(format), first, count)];
        if (row.names.empty() && count > 0) {
            row.texts.reserve(static_cast<std::size_t>(count));
            for (int i = first; i < first + count; ++i)
                row.texts.push_back(portName(format, i));
            for (const std::string& text : row.texts)
                row.names.push_back(text.c_str());
        }
        return row.names.data();
    }

    const char* const* names_ = nullptr;
    std::size_t count_ = 0;
};

} // namespace unitframe
