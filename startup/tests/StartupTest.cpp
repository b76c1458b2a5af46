/*
 * Tests the startup helpers on real paths: a table of application directories with the working
 * directory each one yields, and copies between a source and a target below a fresh temporary
 * root. The copy cases cover a target that already holds files, hidden entries, a link cycle, a
 * target nested inside its source, and a home directory redirected through HOME.
 */
#include <startup/Startup.h>

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>
#include <string>

namespace lumlab {
namespace startup {
namespace {

// Expected paths keep their ".." segments unresolved; an empty expectation means the working
// directory stays, as for "target/profile" or "target-release", whose suffixes match no build
// tree.
TEST(WorkingDirectoryTest, ProgramPlaceChoosesTheWorkingDirectory) {
    const struct {
        const char* applicationDirectory;
        const char* expected;
    } cases[] = {
        {"/opt/vv/bin", "/opt/vv/bin"},
        {"/opt/vv/BIN", "/opt/vv/BIN"},
        {"/src/x/target", "/src/x/target/../vanview2"},
        {"/src/x/Target", "/src/x/Target/../vanview2"},
        {"/src/x/target/debug", "/src/x/target/debug/../../vanview2"},
        {"/src/x/target/Release", "/src/x/target/Release/../../vanview2"},
        {"/src/x/target/MinSizeRel", "/src/x/target/MinSizeRel/../../vanview2"},
        {"/src/x/target/relwithdebinfo", "/src/x/target/relwithdebinfo/../../vanview2"},
        {"/src/x/build", ""},
        {"/src/x/target/profile", ""},
        {"/src/x/target-release", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(workingDirectoryFor(QString::fromUtf8(c.applicationDirectory)).toStdString(), c.expected)
            << c.applicationDirectory;
}

/// A source and a target directory to copy between.
class CopyDirectoryTest : public ::testing::Test {
protected:
    // With no name, the path names the directory itself.
    QString source(const QString& name = QString()) const { return root_.filePath("source/" + name); }
    QString target(const QString& name = QString()) const { return root_.filePath("target/" + name); }

    // Parent directories are made first; a failed open stops only this helper, not the calling
    // test.
    static void write(const QString& path, const QByteArray& content) {
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
        file.write(content);
    }
    // An unreadable file reads as "<missing>", so it compares unequal to any expected content.
    static QByteArray read(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }

    void SetUp() override {
        QDir().mkpath(source());
        QDir().mkpath(target());
    }

    QTemporaryDir root_;
};

TEST_F(CopyDirectoryTest, CopiesWhatTheTargetLacksAndKeepsTheRest) {
    write(source("a.txt"), "new a");
    write(source("b.txt"), "new b");
    write(source(".hidden-file"), "h");
    write(source("sub/c.txt"), "new c");
    write(source("sub/deeper/d.txt"), "d");
    write(source(".hidden-dir/e.txt"), "e");
    write(source("clash/f.txt"), "f");
    write(target("a.txt"), "old a");
    write(target("sub/c.txt"), "old c");
    // The target already has an entry named "clash", so the source's directory of that name is
    // neither created nor entered, and the file keeps its text.
    write(target("clash"), "a file where the source has a directory");

    copyDirectory(QDir(source()), QDir(target()));

    EXPECT_EQ(read(target("a.txt")), "old a");
    EXPECT_EQ(read(target("b.txt")), "new b");
    EXPECT_EQ(read(target(".hidden-file")), "h");
    EXPECT_EQ(read(target("sub/c.txt")), "old c");
    EXPECT_EQ(read(target("sub/deeper/d.txt")), "d");
    EXPECT_FALSE(QFileInfo::exists(target(".hidden-dir")));
    EXPECT_EQ(read(target("clash")), "a file where the source has a directory");
    EXPECT_EQ(read(source("a.txt")), "new a");
}

TEST_F(CopyDirectoryTest, LinkCycleAndTargetInsideTheSourceEnd) {
    write(source("sub/a.txt"), "a");
    // "sub/loop" links back to "sub", so entering it would repeat the same directory without end.
    ASSERT_TRUE(QFile::link(source("sub"), source("sub/loop")));

    copyDirectory(QDir(source()), QDir(target()));
    EXPECT_EQ(read(target("sub/a.txt")), "a");
    // The loop may be copied once, but it is never followed a second time.
    EXPECT_FALSE(QFileInfo::exists(target("sub/loop/loop")));

    // The user directory's copy below the home directory, with the home directory as the user directory.
    const QString inner = source("Brandel/VantroView4");
    QDir().mkpath(inner);
    // The target lies inside the source, so a naive walk would copy the target into itself.
    copyDirectory(QDir(source()), QDir(inner));
    EXPECT_EQ(read(inner + "/sub/a.txt"), "a");
    EXPECT_FALSE(QFileInfo::exists(inner + "/Brandel/VantroView4/sub"));
}

TEST_F(CopyDirectoryTest, UserDirectoryFillsItsCopyBelowHome) {
    const QByteArray previousHome = qgetenv("HOME");
    // Redirecting HOME makes the copy below the home directory land in the target.
    qputenv("HOME", target().toLocal8Bit());
    write(source("profiles/p.xml"), "p");
    // A file already in the copy must survive the fill.
    write(target("Brandel/VantroView4/profiles/p.xml"), "mine");
    write(source("q.xml"), "q");

    // encodeName gives the path in the local 8-bit encoding that the std::string argument expects.
    fillUserDirectory(QFile::encodeName(source()).toStdString());
    EXPECT_EQ(read(target("Brandel/VantroView4/profiles/p.xml")), "mine");
    EXPECT_EQ(read(target("Brandel/VantroView4/q.xml")), "q");

    // No user directory: nothing is made.
    qputenv("HOME", root_.filePath("elsewhere").toLocal8Bit());
    fillUserDirectory("");
    EXPECT_FALSE(QFileInfo::exists(root_.filePath("elsewhere/Brandel")));
    // A user directory that does not exist: the copy below home is made, empty.
    fillUserDirectory(QFile::encodeName(root_.filePath("absent")).toStdString());
    EXPECT_TRUE(QFileInfo(root_.filePath("elsewhere/Brandel/VantroView4")).isDir());

    qputenv("HOME", previousHome);
}

} // namespace
} // namespace startup
} // namespace lumlab
