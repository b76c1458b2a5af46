/*
 * Provides shared test helpers for the robot task pages. Actions is a group of page actions, and
 * the fixture registers an OPC client device type once per process. Before each test the fixture
 * removes the settings that the pages read. It also opens projects from bytes and finds devices by
 * name and their config values.
 */
#include "RobotTasksTest.h"

#include <engine/device/model/DeviceTypeRegistry.h>

#include <QDir>
#include <QFile>

#include <filesystem>

namespace robottasks_test {

Actions::Actions()
    : upload(new QAction("Upload project", &group)), update(new QAction("Software update", &group)),
      ftpClient(new QAction("Filezilla FTP Client", &group)) {
    // ExclusiveOptional allows at most one checked action, or none; ftpClient is removed from the
    // group, so it takes no part in this.
    group.setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    upload->setCheckable(true);
    update->setCheckable(true);
    group.removeAction(ftpClient);
}

void RobotTasksFixture::SetUpTestSuite() {
    // The static flag loads the type file only once however often the suite setup runs, and the
    // static TempFolder keeps the file after this call.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    // An OPC client type of our own: the robot cannot run a project that holds one.
    static editor_test::TempFolder types;
    types.write("OpcClient.xml", R"(<?xml version="1.0" encoding="UTF-8"?>
<dev:device xmlns:dev="http://vanview.invalid/schema/device" dev:id="Orvek GmbH OPC Client" dev:toplevel="true">
  <dev:inputs/><dev:outputs/><dev:state/><dev:config/><dev:subdevices/><dev:provides/><dev:utspecs/><dev:units/>
  <dev:guiinfo><dev:description><dev:name>OPC Client</dev:name></dev:description></dev:guiinfo>
</dev:device>
)");
    lumgen::device::model::DeviceTypeRegistry::singleton().loadDeviceTypes(
        std::filesystem::path(types.path().toStdString()));
}

void RobotTasksFixture::SetUp() {
    // Each test then starts from the code's defaults, e.g. an interval of 500 and the ignore flag
    // off.
    QSettings settings;
    for (const char* key : {"remote-execution-debug-interval", "ignoreInterpreterOutOfDate", "vantro/ftpPassword",
                            "vantro/ftpClient"})
        settings.remove(key);
}

wirebench::project::Project* RobotTasksFixture::open(const QByteArray& document, const QString& fileName) {
    return manager().createProjectFromFile(QFileInfo(folder.write(fileName, document)));
}

wirebench::project::DevicePtr RobotTasksFixture::deviceNamed(wirebench::project::Project& project,
                                                             const QString& name) {
    for (const auto& device : project.devices())
        if (device->name() == name)
            return device;
    // With duplicate names, the first device in project order is returned.
    return nullptr;
}

std::string RobotTasksFixture::config(const wirebench::project::DevicePtr& device, const char* name) {
    return device->deviceInstance()->readConfigVariable(name).toString();
}

void screenshot(QWidget& widget, const QString& name) {
    // expandedTo only grows the size: a widget smaller than 560 by 380 is enlarged, and a larger
    // one keeps its size.
    widget.resize(widget.size().expandedTo(QSize(560, 380)));
    editor_test::screenshot(widget, name);
}

} // namespace robottasks_test
