#pragma once

#include <QTemporaryDir>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace lumlab {
namespace interpreter {
namespace test {

/// What the code under test writes to std::cout and std::cerr while this object exists.
class ConsoleCapture {
public:
    ConsoleCapture() : out_(std::cout.rdbuf(outText_.rdbuf())), err_(std::cerr.rdbuf(errText_.rdbuf())) {}
    ~ConsoleCapture() {
        std::cout.rdbuf(out_);
        std::cerr.rdbuf(err_);
    }
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    std::string out() const { return outText_.str(); }
    std::string err() const { return errText_.str(); }

private:
    std::ostringstream outText_;
    std::ostringstream errText_;
    std::streambuf* out_;
    std::streambuf* err_;
};

/// A temporary directory that is the working directory while this object exists.
class WorkingDirectory {
public:
    WorkingDirectory();
    ~WorkingDirectory();
    WorkingDirectory(const WorkingDirectory&) = delete;
    WorkingDirectory& operator=(const WorkingDirectory&) = delete;

    QString path() const { return directory_.path(); }
    /// Writes a file (with parent directories) below the directory.
    void write(const QString& name, const std::string& content) const;

private:
    QTemporaryDir directory_;
    QString previous_;
};

/// The program's directory as the interpreter sees it.
std::string applicationDirectory();

} // namespace test
} // namespace interpreter
} // namespace lumlab
