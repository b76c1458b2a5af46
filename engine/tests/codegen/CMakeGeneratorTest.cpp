// The CMake project on its own: how defines of the service level, the tool chain and the platform
// combine, groups without sources, and quoting.

#include "Codegen.h"

#include <engine/gen/CMakeGenerator.h>
#include <engine/gen/build/Platform.h>
#include <engine/gen/build/ToolChain.h>
#include <engine/gen/session/CMakeSession.h>

#include <lumutil/gen/c/CFile.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

using lumgen::gen::CMakeGenerator;
using lumgen::gen::build::Platform;
using lumgen::gen::build::ToolChain;
using lumgen::gen::session::CMakeSession;
using lumgen::test::readText;
using lumgen::test::ScratchFolder;
using util::XmlString;

namespace {

// Builds a tool chain named "t" whose remaining text fields are all empty, then sets the given
// defines on it in order; these tests care only about those defines.
std::shared_ptr<ToolChain> toolChainWith(const std::vector<std::pair<std::string, std::string>>& defines) {
    auto toolChain = ToolChain::create(XmlString("t"), XmlString(), XmlString(), XmlString(), XmlString(),
                                       XmlString(), XmlString(), XmlString(), XmlString(), XmlString(), XmlString(),
                                       XmlString());
    for (const auto& [name, value] : defines)
        toolChain->setDefine(name, value);
    return toolChain;
}

/// The CMake text for the session at the level, with the tool chain's and the platform's defines.
std::string cmakeText(const std::shared_ptr<CMakeSession>& session, int level,
                      const std::vector<std::pair<std::string, std::string>>& toolChainDefines,
                      const std::vector<std::pair<std::string, std::string>>& platformDefines) {
    // Each call writes into a scratch folder of its own, so the texts of different cases never
    // mix.
    ScratchFolder out;
    auto platform = Platform::create(XmlString("p"), "/p");
    for (const auto& [name, value] : platformDefines)
        platform->setDefine(name, value);
    {
        // The CMakeLists.txt is read only after this block has destroyed the generator, so the
        // text holds whatever the generator writes up to then.
        CMakeGenerator generator(out.path(), "", "CMakeLists.txt", session, level);
        generator.setToolChain(toolChainWith(toolChainDefines));
        // The tool chain goes in before the platform accepts the generator, so both sets of
        // defines are in place when the platform hands itself over.
        platform->acceptGenerator(generator);
    }
    return readText(out / "CMakeLists.txt");
}

/// The add_definitions block of the text; empty when there is none.
std::string definitions(const std::string& text) {
    // Cuts from "add_definitions(\n" through the first ")\n" after it; the + 2 keeps those two
    // closing characters. For "x\nadd_definitions(\n  -DA\n)\nrest", the cut is
    // "add_definitions(\n  -DA\n)\n".
    const std::size_t start = text.find("add_definitions(\n");
    return start == std::string::npos ? std::string() : text.substr(start, text.find(")\n", start) + 2 - start);
}

} // namespace

// Level 0 adds no define, level 1 adds SERVICE_ENABLE and level 2 only DEBUG_ENABLE. A define of
// the same name takes its value from the tool chain, and the platform's value beats the tool
// chain's (A=board). An empty value gives the bare name (-DB).
TEST(CMakeProject, DefinesOfTheLevelTheToolChainAndThePlatformCombineByName) {
    struct Case {
        int level;
        std::vector<std::pair<std::string, std::string>> toolChain;
        std::vector<std::pair<std::string, std::string>> platform;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {0, {}, {}, ""},
        {1, {}, {}, "add_definitions(\n  -DSERVICE_ENABLE\n)\n"},
        {2, {}, {}, "add_definitions(\n  -DDEBUG_ENABLE\n)\n"},
        {1, {{"SERVICE_ENABLE", "7"}}, {}, "add_definitions(\n  -DSERVICE_ENABLE=7\n)\n"},
        {0, {{"A", "tool"}, {"B", ""}}, {{"A", "board"}}, "add_definitions(\n  -DA=board\n  -DB\n)\n"},
        {2, {}, {{"DEBUG_ENABLE", "2"}}, "add_definitions(\n  -DDEBUG_ENABLE=2\n)\n"},
    };
    // Each case gets a new session, and a failure names the level it ran at.
    for (const Case& test : cases)
        EXPECT_EQ(definitions(cmakeText(CMakeSession::create(), test.level, test.toolChain, test.platform)),
                  test.expected)
            << "level " << test.level;
}

TEST(CMakeProject, AGroupWithoutSourcesIsTestedByItsSourceListAndEachFileIsListedOnce) {
    auto session = CMakeSession::create();
    ScratchFolder tree;
    const auto header = lumutil::gen::c::CHeaderFile::create(tree.path(), "sdf/m", "m.h");
    session->addHeader("sdfmodel_m", header);
    // The same header is added twice under one group; the expected set lists it once.
    session->addHeader("sdfmodel_m", header);
    const std::string text = cmakeText(session, 0, {}, {});
    EXPECT_NE(text.find("set(\n  sdfmodel_m_HDRS\n  \"sdf/m/m.h\"\n)\n\n"), std::string::npos) << text;
    // The group has headers but no sources, so its library is wrapped in a test of its source
    // list.
    EXPECT_NE(text.find("if (sdfmodel_m_SRCS)\n  add_library(\n    sdfmodel_m\n    STATIC\n    ${sdfmodel_m_HDRS}\n  )\n"),
              std::string::npos)
        << text;
    // The executable is declared even though no source is listed for it.
    EXPECT_NE(text.find("add_executable(\n  image\n)\n"), std::string::npos) << text;
    // The listed file was written before it was listed.
    EXPECT_TRUE(header->isWritten());
}

TEST(CMakeProject, QuotedPathsReadBackUnchanged) {
    EXPECT_EQ(CMakeGenerator::quoted("/a b/c.c"), "\"/a b/c.c\"");
    // Quoting puts the text in double quotes and escapes each double quote, backslash and dollar
    // sign with a backslash: x"y\z${V} becomes "x\"y\\z\${V}", so ${V} stays literal text.
    EXPECT_EQ(CMakeGenerator::quoted("x\"y\\z${V}"), "\"x\\\"y\\\\z\\${V}\"");
}
