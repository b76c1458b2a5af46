/*
 * Test support for the interpreter tests. A global gtest environment keeps one QCoreApplication
 * alive for the whole run, so `QCoreApplication::applicationDirPath` works. WorkingDirectory
 * switches the process into a fresh temporary directory and restores the previous one on
 * destruction.
 */
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lumlab {
namespace interpreter {
namespace test {

namespace {

/// The interpreter asks the application object for the program's directory.
class ApplicationEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        // These are static because QCoreApplication keeps references to argc and argv beyond this
        // call.
        static int argc = 1;
        static char name[] = "interpreter_test";
        static char* argv[] = {name, nullptr};
        application_ = new QCoreApplication(argc, argv);
    }
    void TearDown() override {
        delete application_;
        application_ = nullptr;
    }

private:
    QCoreApplication* application_ = nullptr;
};

// Registering during static initialization makes gtest run SetUp before the first test and
// TearDown after the last.
const auto* const environment = ::testing::AddGlobalTestEnvironment(new ApplicationEnvironment);

} // namespace

// `directory_` is constructed before `previous_` (declaration order), so the temporary directory
// exists before we switch into it.
WorkingDirectory::WorkingDirectory() : previous_(QDir::currentPath()) { QDir::setCurrent(directory_.path()); }

WorkingDirectory::~WorkingDirectory() { QDir::setCurrent(previous_); }

void WorkingDirectory::write(const QString& name, const std::string& content) const {
    const QString path = directory_.filePath(name);
    // `mkpath` creates the missing parents, so a name like "sub/file.txt" works.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        ADD_FAILURE() << "cannot write " << path.toStdString();
    file.write(content.data(), static_cast<qint64>(content.size()));
}

// `encodeName` gives the path in the local filesystem encoding, as the interpreter receives it.
std::string applicationDirectory() { return QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString(); }

} // namespace test
} // namespace interpreter
} // namespace lumlab
