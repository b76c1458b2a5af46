// The program upload to the robot: a project whose robot device is connected to the simulated robot uploads,
// through the application's upload action, the compressed project under its name with ".tbpx" to the port on
// which the simulated robot takes uploads (it names it when it accepts the connection), and the robot stores
// exactly the saved project in its upload folder; a robot that refuses the upload is reported with its answer; a
// project without a robot device uploads nothing.

#include "ProjectDocuments.h"
#include "SystemFixture.h"

#include <editor/Actions.h>
#include <editor/project/Device.h>

#include <engine/device/model/DeviceInstance.h>
#include <engine/device/model/DeviceType.h>

#include <vantrosim/Simulator.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <zlib.h>

#include <memory>

using editor_test::projectDocument;
using editor_test::robotDevice;
using editor_test::SystemFixture;
using editor_test::waitFor;
using wirebench::project::Manager;
using wirebench::project::Project;

namespace {

/// The content of a gzip stream; empty when it is none.
QByteArray gunzip(const QByteArray& compressed) {
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 16) != Z_OK)
        return QByteArray();
    QByteArray content;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.data()));
    stream.avail_in = static_cast<uInt>(compressed.size());
    int result = Z_OK;
    while (result == Z_OK) {
        char buffer[65536];
        stream.next_out = reinterpret_cast<Bytef*>(buffer);
        stream.avail_out = sizeof buffer;
        result = inflate(&stream, Z_NO_FLUSH);
        content.append(buffer, static_cast<int>(sizeof buffer - stream.avail_out));
    }
    inflateEnd(&stream);
    return result == Z_STREAM_END ? content : QByteArray();
}

class UploadTest : public SystemFixture {
protected:
    void TearDown() override {
        SystemFixture::TearDown();
        if (robot)
            robot->stop();
    }

    /// Starts the simulated robot (storing uploads in `uploadDirectory` when one is given), opens the robot
    /// project connected to it and saves it as "saved.tbp2"; false (with a failure) when any of it fails.
    bool openConnectedProject(const std::string& uploadDirectory = std::string()) {
        vantrosim::Options options;
        options.port = 0;
        options.uploadDir = uploadDirectory;
        robot = std::make_unique<vantrosim::Simulator>(options);
        robot->start();
        const QString file =
            folder.write("robot.tbp2", projectDocument({robotDevice("Vantro", QString("127.0.0.1:%1").arg(robot->port()))}));
        project = manager().createProjectFromFile(QFileInfo(file));
        if (!project) {
            ADD_FAILURE() << "the robot project does not open";
            return false;
        }
        for (const auto& device : project->devices()) {
            const auto& type = device->deviceInstance()->deviceType();
            if (type && type->getXmlId() == util::XmlString("Orvek GmbH Vantro"))
                device->deviceInstance()->connect();
        }
        if (!waitFor([&] { return robot->hasClient() && wirebench::Actions::singleton().uploadCurrentProgramAction->isEnabled(); })) {
            ADD_FAILURE() << "the robot device does not connect";
            return false;
        }
        saved = folder.path("saved.tbp2");
        if (!project->saveAs(QFileInfo(saved))) {
            ADD_FAILURE() << "the project is not saved";
            return false;
        }
        return true;
    }

    editor_test::TempFolder folder;
    /// Where the simulated robot takes uploads.
    std::string uploadUrl() const {
        return "http://127.0.0.1:" + std::to_string(robot->port()) + "/data/uploadProgram";
    }

    std::unique_ptr<vantrosim::Simulator> robot;
    Project* project = nullptr;
    QString saved;
};

TEST_F(UploadTest, TheRobotReceivesTheSavedProjectCompressedUnderItsNameWithTheCompressedSuffix) {
    ASSERT_TRUE(QDir().mkpath(folder.path("uploads")));
    ASSERT_TRUE(openConnectedProject(folder.path("uploads").toStdString()));
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray document = file.readAll();

    wirebench::Actions::singleton().uploadCurrentProgramAction->trigger();
    ASSERT_TRUE(waitFor([&] { return !robot->uploads().empty() && logged("received"); })) << logText();
    const auto uploads = robot->uploads();
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].name, "saved.tbpx");
    QFile stored(QString::fromStdString(uploads[0].file));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly)) << uploads[0].file;
    EXPECT_EQ(QFileInfo(stored).absoluteFilePath(), QFileInfo(folder.path("uploads/saved.tbpx")).absoluteFilePath())
        << "the program is in the robot's upload folder";
    const QByteArray data = stored.readAll();
    EXPECT_EQ(uploads[0].size, static_cast<long long>(data.size()));
    EXPECT_EQ(gunzip(data), document) << "exactly the saved project";
    EXPECT_TRUE(logged("Uploading saved.tbpx with " + std::to_string(uploads[0].size) + " bytes to " + uploadUrl()));
    EXPECT_TRUE(logged("Program \"saved.tbpx\" received (" + std::to_string(uploads[0].size) + " bytes)"));
    EXPECT_FALSE(logged("Error uploading"));
}

TEST_F(UploadTest, ARefusedUploadIsReportedWithTheRobotsAnswer) {
    ASSERT_TRUE(openConnectedProject(folder.path("no such folder").toStdString()));
    manager().on_uploadCurrentProgram_triggered();
    ASSERT_TRUE(waitFor([&] { return logged("Error uploading to ") && logged("cannot store"); })) << logText();
    EXPECT_TRUE(logged("Error uploading to " + uploadUrl() + " : "));
    EXPECT_TRUE(logged("The robot cannot store \"saved.tbpx\""));
    EXPECT_TRUE(robot->uploads().empty());
}

TEST_F(UploadTest, AProjectWithoutRobotDeviceUploadsNothing) {
    ASSERT_TRUE(manager().createProjectFromFile(QFileInfo(editor_test::example("demo/demo.tbp2"))));
    log.clear();
    manager().on_uploadCurrentProgram_triggered();
    editor_test::keepProcessing(std::chrono::milliseconds(200));
    EXPECT_FALSE(logged("Uploading"));
}

TEST(UploadName, TheSuffixFromTheLastDotIsReplacedUnlessTheDotComesFirst) {
    const std::pair<const char*, const char*> names[] = {{"demo.tbp2", "demo.tbpx"},   {"Unnamed", "Unnamed.tbpx"},
                                                         {"a.b.TBP2", "a.b.tbpx"},     {".hidden", ".hidden.tbpx"},
                                                         {"x.tbpx", "x.tbpx"},         {"trailing.", "trailing.tbpx"}};
    for (const auto& [display, upload] : names)
        EXPECT_EQ(Manager::uploadName(display), upload) << display;
}

TEST(UploadBody, TheBodyCarriesTheNameTheCompressedSizeAndTheDataInBase64) {
    const QByteArray compressed("\x1f\x8b\x08\x00 binary \xff\x00 data", 20);
    const QJsonObject body = QJsonDocument::fromJson(Manager::uploadBody("p.tbpx", compressed)).object();
    EXPECT_EQ(body.value("name").toString(), "p.tbpx");
    EXPECT_EQ(body.value("size").toInt(), 20);
    EXPECT_EQ(QByteArray::fromBase64(body.value("data").toString().toLatin1()), compressed);
    EXPECT_TRUE(Manager::uploadBody("p.tbpx", compressed).contains("\n    \"name\"")) << "indented";
}

} // namespace
