#pragma once

// The global-variable values that a program prints, as the interpreter prints them and as a
// generated program's host runtime prints them: one line "## name;;value ##" per value.

#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

/// The global-variable lines of the program's output ("## name;;value ##"), as (name, value) in order.
inline std::vector<std::pair<std::string, std::string>> printedValues(const std::string& out) {
    std::vector<std::pair<std::string, std::string>> values;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind("## ", 0) != 0 || line.size() < 6 || line.compare(line.size() - 3, 3, " ##") != 0)
            continue;
        const std::string body = line.substr(3, line.size() - 6);
        const auto separator = body.find(";;");
        if (separator != std::string::npos)
            values.emplace_back(body.substr(0, separator), body.substr(separator + 2));
    }
    return values;
}

/// The newest value printed for each global variable.
inline std::map<std::string, std::string> lastPrintedValues(const std::string& out) {
    std::map<std::string, std::string> values;
    for (const auto& [name, value] : printedValues(out))
        values[name] = value;
    return values;
}

} // namespace e2e
