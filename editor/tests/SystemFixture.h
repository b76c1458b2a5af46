#pragma once

// What the editor's whole-system tests share: the editor library started once for the test program as the GUI
// program starts it, on the shipped data folder (vanview2) with the built plug-ins on the plug-in search path;
// projects opened through the project manager; bounded waits that keep the Qt events flowing.

#include "EditorTest.h"

#include <editor/EditorStartup.h>
#include <editor/project/Manager.h>
#include <editor/project/Project.h>
#include <editor/project/ViewAccess.h>

#include <common/LogCapture.h>

#include <lumutil/PluginLoader.h>
#include <orvek/cv/Init.h>

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace editor_test {

/// Starts the editor library once for the test program on the shipped data folder.
class SystemEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        application();
        clearSettings();
        previousDirectory_ = QDir::currentPath();
        QDir::setCurrent(qEnvironmentVariable("VANVIEW_SOURCE_DIR") + "/vanview2");
        QSettings().setValue("language", "en");
        wirebench::readIni("vanview2.ini");
        util::PluginLoader::singleton().addGlobalSearchPath(qEnvironmentVariable("VANVIEW_BUILD_DIR").toStdString());
        wirebench::singletons_init(nullptr, 4);
        orvek::cv::init();
        wirebench::loadSystem(4);
    }
    void TearDown() override {
        wirebench::singletons_done();
        QDir::setCurrent(previousDirectory_);
    }

private:
    QString previousDirectory_;
};

inline ::testing::Environment* const systemEnvironment = ::testing::AddGlobalTestEnvironment(new SystemEnvironment);

/// Processes Qt's events until `done` holds or `within` passes; gives `done`'s last answer.
inline bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds within = std::chrono::seconds(10)) {
    const auto deadline = std::chrono::steady_clock::now() + within;
    for (;;) {
        QCoreApplication::processEvents();
        if (done())
            return true;
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

/// Processes Qt's events for the period.
inline void keepProcessing(std::chrono::milliseconds period) {
    waitFor([] { return false; }, period);
}

/// The path of a shipped example project.
inline QString example(const QString& name) { return qEnvironmentVariable("VANVIEW_SOURCE_DIR") + "/examples/" + name; }

/// Every project file in the folders of examples/, as "<folder>/<file>", sorted.
inline QStringList shippedExamples() {
    QStringList names;
    const QDir examples(example(QString()));
    for (const QString& folder : examples.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        const QDir projects(examples.filePath(folder));
        for (const QString& file : projects.entryList({"*.tbp2", "*.tbpx"}, QDir::Files, QDir::Name))
            names << folder + "/" + file;
    }
    return names;
}

class SystemFixture : public ::testing::Test {
protected:
    void TearDown() override {
        // Every project the test opened goes, with its runs.
        for (wirebench::project::Project* project : manager().projects())
            delete project;
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

    static wirebench::project::Manager& manager() { return wirebench::project::Manager::singleton(); }

    /// Whether a log entry holds the piece.
    bool logged(const std::string& piece) const {
        return log.holds(piece);
    }

    /// Every log entry, one a line, for failure messages.
    std::string logText() const {
        std::string text;
        for (const std::string& entry : log.texts())
            text += entry + (entry.empty() || entry.back() != '\n' ? "\n" : "");
        return text;
    }

    lumgen::test::LogCapture log;
};

} // namespace editor_test
