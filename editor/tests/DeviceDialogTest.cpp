// A device's dialog on a project the editor opened: the local camera's dialog (its plug-ins over orvek_camera's fake
// backend) writes the camera's choice whenever it connects or disconnects; writing back the values the device holds
// leaves the project unmodified, and what the dialog really changes is an undoable edit.

#include "SystemFixture.h"

#include <editor/project/Device.h>

#include <engine/device/model/DeviceInstance.h>
#include <engine/model/Variable.h>

#include <orvek/camera/Camera.h>
#include <orvek/camera/FakeBackend.h>

#include <QComboBox>
#include <QPushButton>
#include <QUndoStack>

#include <memory>

using editor_test::SystemFixture;
using editor_test::waitFor;
using orvek::camera::Camera;
using orvek::camera::FakeBackend;
using orvek::camera::Format;

namespace {

class CameraDialogTest : public SystemFixture {
protected:
    void SetUp() override {
        fake->cameras = {"frames", "usb"};
        fake->formats = {Format{0, 320, 240, "YUYV"}, Format{1, 640, 480, "MJPG"}};
        Camera::setBackendFactory([state = fake] {
            Camera::Backends backends;
            backends.push_back(std::make_unique<FakeBackend>(state));
            return backends;
        });
        // The tracking example's camera "Camera" selects the camera "frames" in its first format.
        project = manager().createProjectFromFile(QFileInfo(editor_test::example("vision_tracking/tracking.tbp2")));
        ASSERT_TRUE(project);
        for (const auto& device : project->devices())
            if (device->name() == "Camera")
                camera = device;
        ASSERT_TRUE(camera);
        dialog = camera->widget("dialog", true);
        ASSERT_TRUE(dialog);
        devices = dialog->findChild<QComboBox*>("deviceSelector");
        connectButton = dialog->findChild<QPushButton*>("connectButton");
        ASSERT_TRUE(devices && connectButton);
    }
    void TearDown() override {
        SystemFixture::TearDown();
        Camera::setBackendFactory(nullptr);
    }

    /// Clicks the connect button (it disconnects while the camera runs); whether the camera then is `connected`.
    bool click(bool connected) {
        connectButton->click();
        return waitFor([&] { return camera->isConnected() == connected; });
    }
    std::string selectedCamera() const {
        return camera->deviceInstance()->getConfigVar("selectedCamera")->read().toString();
    }

    std::shared_ptr<FakeBackend::State> fake = std::make_shared<FakeBackend::State>();
    wirebench::project::Project* project = nullptr;
    wirebench::project::DevicePtr camera;
    QWidget* dialog = nullptr;
    QComboBox* devices = nullptr;
    QPushButton* connectButton = nullptr;
};

TEST_F(CameraDialogTest, ConnectingAndDisconnectingTheChosenCameraLeavesTheProjectUnmodified) {
    ASSERT_EQ(devices->currentText(), "frames");
    // The first connection puts the camera's place in the list into its state variable "cameraIndex" (-1 before),
    // an edit of the device; the stack is then marked clean, as a save does.
    ASSERT_TRUE(click(true)) << logText();
    EXPECT_EQ(connectButton->text(), "Disconnect");
    QUndoStack& edits = *project->undoStack();
    EXPECT_EQ(edits.count(), 1);
    EXPECT_EQ(edits.text(edits.count() - 1), "Set value of variable cameraIndex (device Camera) to 0.");
    edits.setClean();

    // From then on the dialog writes back what the device holds already: no change, no undo step.
    ASSERT_TRUE(click(false)) << logText();
    EXPECT_EQ(connectButton->text(), "Connect");
    ASSERT_TRUE(click(true)) << logText();
    ASSERT_TRUE(click(false)) << logText();
    EXPECT_FALSE(project->isModified());
    EXPECT_EQ(edits.count(), 1);
}

TEST_F(CameraDialogTest, ConnectingAnotherCameraIsAnUndoableChangeOfTheProject) {
    devices->setCurrentIndex(devices->findText("usb"));
    ASSERT_TRUE(click(true)) << logText();
    EXPECT_EQ(selectedCamera(), "usb");
    EXPECT_TRUE(project->isModified());
    ASSERT_TRUE(click(false)) << logText();
    while (project->undoStack()->canUndo())
        project->undoStack()->undo();
    EXPECT_EQ(selectedCamera(), "frames");
    EXPECT_FALSE(project->isModified());
}

} // namespace
