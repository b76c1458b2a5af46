#pragma once

// The warnings that plug-in code logs, collected by the engine tests' log capture.

#include <common/LogCapture.h>

#include <lumutil/Log.h>

#include <string>
#include <vector>

namespace plugintest {

/// The texts of the warnings and errors logged while the capture existed.
inline std::vector<std::string> warnings(const lumgen::test::LogCapture& log) {
    std::vector<std::string> texts;
    for (const auto& [level, text] : log.entries())
        if (level >= lumutil::Log::Warning)
            texts.push_back(text);
    return texts;
}

} // namespace plugintest
