// The generated-file framework: indentation, text buffers, files written on release or on request,
// C files with their includes and guards, and the include collections of model objects.

#include "TempDir.h"

#include <lumutil/Exception.h>
#include <lumutil/Log.h>
#include <lumutil/gen/CGeneratable.h>
#include <lumutil/gen/GeneratedFile.h>
#include <lumutil/gen/GeneratedText.h>
#include <lumutil/gen/c/CFile.h>
#include <lumutil/gen/c/CString.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

using lumutil::gen::FileGenerator;
using lumutil::gen::GeneratedFile;
using lumutil::gen::GeneratedText;
using lumutil::gen::TextGenerator;
using lumutil::gen::c::CGeneratable;
using lumutil::gen::c::CHeaderFile;
using lumutil::gen::c::CInclude;
using lumutil::gen::c::CSourceFile;
using lumutil::gen::c::SystemInclude;
using lumutil::gen::c::UserInclude;
using lumutiltest::TempDir;

namespace {

// A minimal CGeneratable, just enough to reach its include collection.
class Model : public CGeneratable {
public:
    void acceptGenerator(lumutil::gen::Generator&) override {}
};

// Collects the directive text of each include of the object, in iteration order.
std::vector<std::string> directives(const CGeneratable& object) {
    std::vector<std::string> result;
    for (auto it = object.getIncludesBegin(); it != object.getIncludesEnd(); ++it)
        result.push_back((*it)->directive());
    return result;
}

} // namespace

// With one indent a gets two spaces, and after the second indent b and c get four. The empty line
// stays empty. Three rev_indents bring the level back to 0 rather than -1, and spaces written as
// text are kept as they are.
TEST(GeneratedText, IndentsTheLinesThatBeginAfterAManipulatorAndLeavesEmptyLinesEmpty) {
    TextGenerator generator;
    generator.buffer() << "set(" << '\n'
                       << util::indent << "a" << '\n'
                       << util::indent << "b\nc\n"
                       << '\n'
                       << util::rev_indent << util::rev_indent << util::rev_indent << ")" << '\n'
                       << "  literal spaces stay" << '\n';
    EXPECT_EQ(generator.generatedText(), "set(\n  a\n    b\n    c\n\n)\n  literal spaces stay\n");
    EXPECT_EQ(generator.buffer().indentLevel(), 0);

    // A level raised in the middle of a line applies from the next line on.
    auto shared = GeneratedText::create();
    // Both generators share one text, so their writes follow in call order, and the level raised
    // by the first also indents the second's line.
    TextGenerator first(shared), second(shared);
    first.buffer() << "x" << util::indent << "y\nz\n";
    second.buffer() << 42 << '\n';
    // x and y share the line begun before the indent, while z and 42 start lines after it and get
    // two spaces.
    EXPECT_EQ(shared->generatedText(), "xy\n  z\n  42\n");

    // On other streams the manipulators do nothing.
    std::ostringstream plain;
    plain << util::indent << "a\n" << util::rev_indent;
    EXPECT_EQ(plain.str(), "a\n");
}

// The file is written when its last shared owner lets go, not when the generators holding it end.
TEST(GeneratedFileTest, AFileIsWrittenWithItsFoldersWhenItsLastHolderLetsGo) {
    TempDir dir;
    auto file = GeneratedFile::create(dir.path(), "a/b", "c.txt");
    EXPECT_EQ(file->getRelativePath(), "a/b/c.txt");
    {
        FileGenerator generator(file);
        FileGenerator extending(generator.filePtr());
        generator.file() << "one\n";
        extending.file() << "two\n";
        EXPECT_EQ(&extending.file(), file.get());
    }
    // Still unwritten because, although the generators' scope has ended, the test's pointer still
    // holds the file.
    EXPECT_FALSE(file->isWritten());
    file.reset();
    EXPECT_EQ(TempDir::read(dir.file("a/b/c.txt")), "one\ntwo\n");

    // A file given up is not written.
    auto dropped = GeneratedFile::create(dir.path(), "", "dropped.txt");
    *dropped << "incomplete";
    // A discarded file writes nothing on release, although it holds text.
    dropped->discard();
    dropped.reset();
    EXPECT_FALSE(std::ifstream(dir.file("dropped.txt")).good());

    // A file generator made from a place makes a new plain file there.
    { FileGenerator generator(dir.path(), "", "d.txt"); }
    // The block's generator was the only holder, so leaving the block wrote the file, empty
    // because nothing was streamed.
    EXPECT_EQ(TempDir::read(dir.file("d.txt")), "");
}

TEST(GeneratedFileTest, WriteReportsTheFileWrittenAndWritesAgainOnlyWhatChanged) {
    TempDir dir;
    auto file = GeneratedFile::create(dir.path(), "sub", "f.txt");
    *file << "first\n";
    EXPECT_TRUE(file->write(false));
    EXPECT_TRUE(file->isWritten());
    EXPECT_EQ(TempDir::read(dir.file("sub/f.txt")), "first\n");

    // Unchanged content is not written again unless forced.
    dir.write("sub/f.txt", "changed on disk");
    EXPECT_TRUE(file->write(false));
    EXPECT_EQ(TempDir::read(dir.file("sub/f.txt")), "changed on disk");
    EXPECT_TRUE(file->write(true));
    EXPECT_EQ(TempDir::read(dir.file("sub/f.txt")), "first\n");

    *file << "second\n";
    // Appended text makes the file count as unwritten, and releasing it saves the new content.
    EXPECT_FALSE(file->isWritten());
    file.reset();
    EXPECT_EQ(TempDir::read(dir.file("sub/f.txt")), "first\nsecond\n");
}

TEST(GeneratedFileTest, AFileThatCannotBeWrittenThrowsOrIsLoggedOnRelease) {
    TempDir dir;
    // A plain file standing where a folder must be created makes the folder creation fail.
    dir.write("blocker", "a file where a folder should be");
    auto file = GeneratedFile::create(dir.path(), "blocker", "f.txt");
    try {
        file->write(false);
        FAIL() << "no exception";
    } catch (const util::Exception& error) {
        // The message must name the folder path that could not be created.
        EXPECT_NE(std::string(error.what()).find(dir.file("blocker")), std::string::npos) << error.what();
    }
    EXPECT_FALSE(file->isWritten());

    std::vector<std::string> errors;
    // On release the same failure must not throw, but must reach the log as exactly one error
    // message naming that path.
    const auto receiver = lumutil::Log::singleton().registerReceiver(
        [&](lumutil::Log::LogMessageVerbosity, const std::string& text) { errors.push_back(text); },
        lumutil::Log::Error);
    file.reset();
    lumutil::Log::singleton().deregisterReceiver(receiver);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(dir.file("blocker")), std::string::npos) << errors[0];
}

TEST(CFiles, SourcesAndHeadersPutTheirIncludesOnceInOrderOfFirstAddition) {
    TempDir dir;
    auto header = CHeaderFile::create(dir.path(), "sdf", "x_global.h");
    auto source = CSourceFile::create(dir.path(), "sdf", "x_global.c");
    // The guard is the relative path sdf/x_global.h, upper-cased, with its slash and dot replaced
    // by underscores.
    EXPECT_EQ(header->guardName(), "SDF_X_GLOBAL_H");

    header->addInclude(CInclude::create("lm/stdtypes.h"));
    header->addInclude(CInclude::create("stdint.h", SystemInclude));
    // The repeated lm/stdtypes.h is dropped, and the order of first addition is kept.
    header->addInclude(CInclude::create("lm/stdtypes.h"));
    *header << "extern int x_value;\n";
    EXPECT_EQ(header->content(), "#ifndef SDF_X_GLOBAL_H\n#define SDF_X_GLOBAL_H\n\n"
                                 "#include \"lm/stdtypes.h\"\n#include <stdint.h>\n\n"
                                 "extern int x_value;\n\n#endif /* SDF_X_GLOBAL_H */\n");

    // The include made from the header names it by its relative path, so the user include of the
    // same path that follows is a duplicate, while the system include of that path is kept.
    source->addInclude(CInclude::create(header));
    source->addInclude(CInclude::create("sdf/x_global.h", UserInclude));
    source->addInclude(CInclude::create("sdf/x_global.h", SystemInclude));
    *source << "int x_value;";
    // A source adds nothing after its text, not even a final newline.
    EXPECT_EQ(source->content(), "#include \"sdf/x_global.h\"\n#include <sdf/x_global.h>\n\nint x_value;");

    // Without includes and text a header is its guard; a source is empty.
    auto empty = CHeaderFile::create(dir.path(), "", "9.h");
    // A name starting with a digit gets a leading underscore in the guard.
    EXPECT_EQ(empty->content(), "#ifndef _9_H\n#define _9_H\n\n#endif /* _9_H */\n");
    EXPECT_EQ(CSourceFile::create(dir.path(), "", "e.c")->content(), "");

    // The generator gives the same object both as its source file and as its general file.
    lumutil::gen::c::CSourceFileGenerator generator(source);
    EXPECT_EQ(&generator.sourceFile(), source.get());
    EXPECT_EQ(&generator.file(), source.get());
    // Releasing the test's pointer to the header writes the header to disk.
    header.reset();
    EXPECT_EQ(TempDir::read(dir.file("sdf/x_global.h")).substr(0, 22), "#ifndef SDF_X_GLOBAL_H");
}

TEST(CFiles, AModelObjectKeepsEachIncludeOnceUntilCleared) {
    TempDir dir;
    Model model;
    auto file = CHeaderFile::create(dir.path(), "units/primitive", "a.h");
    // The include made from the file and the later one naming units/primitive/a.h count as one,
    // and the null include is ignored, which leaves two directives.
    model.addInclude(CInclude::create(file));
    model.addInclude(CInclude::create("string.h"));
    model.addInclude(CInclude::create("units/primitive/a.h"));
    model.addInclude(nullptr);
    EXPECT_EQ(directives(model),
              (std::vector<std::string>{"#include \"units/primitive/a.h\"", "#include \"string.h\""}));
    // Once the includes are cleared, a path added before can be added again.
    model.clearIncludes();
    EXPECT_TRUE(directives(model).empty());
    model.addInclude(CInclude::create("string.h"));
    EXPECT_EQ(directives(model), std::vector<std::string>{"#include \"string.h\""});
}

// Each case pairs a text with its expected literal. Quotes and backslashes are escaped, line ends
// and tabs become escapes, and a quote followed by code stays inside the literal. The second of
// two question marks is escaped, and NUL, DEL and UTF-8 bytes become octal escapes.
TEST(CFiles, StringLiteralsHoldAnyTextWithoutEndingEarly) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", "\"\""},
        {"192.168.0.10", "\"192.168.0.10\""},
        {"say \"hi\"\\", "\"say \\\"hi\\\"\\\\\""},
        {"a\nb\r\tc", "\"a\\nb\\r\\tc\""},
        {"x\";\n#define EVIL 1", "\"x\\\";\\n#define EVIL 1\""},
        {"?" "?=?" "?/?", "\"?\\?=?\\?/?\""},
        {std::string("n\0ul\x7f", 5), "\"n\\000ul\\177\""},
        {"W\xc3\xbcrfel", "\"W\\303\\274rfel\""},
    };
    for (const auto& [text, literal] : cases)
        EXPECT_EQ(lumutil::gen::c::stringLiteral(text), literal) << text;
}
