// Configurations and the resolution of "${name}" references through them.

#include <lumutil/Configurable.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

// Each reference is replaced once by its value and the result is not scanned again, so ${loop}
// gives ${PREFIX}. The lower-case ${prefix} resolves as well. Unknown names, an unclosed brace and
// a dollar sign without braces are kept as written.
TEST(Configurable, ReplacesKnownVariablesOnceAndKeepsEverythingElse) {
    util::Config config;
    config.setVariable("PREFIX", "/opt/arm");
    config.setVariable("loop", "${PREFIX}");
    util::Configurable configurable(config);

    const std::vector<std::pair<std::string, std::string>> cases = {
        {"${PREFIX}/lib/liblm.a", "/opt/arm/lib/liblm.a"},
        {"${prefix}", "/opt/arm"},
        {"${UNKNOWN}/x", "${UNKNOWN}/x"},
        {"a${PREFIX}b${PREFIX}", "a/opt/armb/opt/arm"},
        {"${loop}", "${PREFIX}"},
        {"open ${PREFIX", "open ${PREFIX"},
        {"$PREFIX {}", "$PREFIX {}"},
        {"", ""},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(configurable.resolveVariables(text), expected) << text;
    EXPECT_EQ(configurable.resolveVariables(util::XmlString("${PREFIX}")), util::XmlString("/opt/arm"));
    // A Configurable made without a configuration replaces nothing.
    EXPECT_EQ(util::Configurable().resolveVariables("${PREFIX}"), "${PREFIX}");
}
