#pragma once

// What the tests of the robot task pages share: the editor library started on the shipped data folder with
// the built plug-ins (editor_test::SystemFixture), plus a device type "Orvek GmbH OPC Client" of the tests'
// own; projects opened through the project manager from documents whose devices a test chooses; the three
// task actions as the main window makes them; message boxes recorded through the facade.

#include "ProjectDocuments.h"
#include "SystemFixture.h"

#include <app/robottasks/TaskView.h>

#include <editor/project/Device.h>
#include <editor/project/Project.h>

#include <engine/device/model/DeviceInstance.h>

#include <QAction>
#include <QActionGroup>
#include <QSettings>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace robottasks_test {

// The project documents are the editor tests' own.
using editor_test::device;
using editor_test::projectDocument;
using editor_test::robotDevice;

/// The three task actions as the main window makes them: upload and update checkable and exclusive.
class Actions {
public:
    Actions();
    vanview::TaskActions actions() const { return {upload, update, ftpClient}; }

    QActionGroup group{nullptr};
    QAction* upload;
    QAction* update;
    QAction* ftpClient;
};

class RobotTasksFixture : public editor_test::SystemFixture {
protected:
    static void SetUpTestSuite();
    void SetUp() override;

    /// Opens the document (saved as `fileName` in the test's folder) as the active project; null on failure.
    wirebench::project::Project* open(const QByteArray& document, const QString& fileName = "robot.tbp2");
    /// The project's device of that name; empty when it has none.
    static wirebench::project::DevicePtr deviceNamed(wirebench::project::Project& project, const QString& name);
    /// A configuration value of the device as text.
    static std::string config(const wirebench::project::DevicePtr& device, const char* name);

    editor_test::TempFolder folder;
};

/// Saves what the widget draws as <name>.png when VANVIEW_SCREENSHOT_DIR names a folder.
void screenshot(QWidget& widget, const QString& name);

} // namespace robottasks_test
