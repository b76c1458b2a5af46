#include "RobotTasksTest.h"

#include <engine/device/model/DeviceTypeRegistry.h>

#include <QDir>
#include <QFile>

#include <filesystem>

namespace robottasks_test {

QString robotDevice(const QString& name, const QString& address) {
    return QString(R"(<md:instance md:deviceType="Orvek GmbH Vantro" md:instanceName="%1">
      <md:configVarExprs><md:varExpr md:varname="ipAddress" md:value="%2"/></md:configVarExprs>
    </md:instance>)")
        .arg(name, address);
}

QString device(const QString& type, const QString& name) {
    return QString(R"(<md:instance md:deviceType="%1" md:instanceName="%2"/>)").arg(type, name);
}

QByteArray projectDocument(const QStringList& instances) {
    return QString(R"(<?xml version="1.0" encoding="UTF-8"?>
<md:model xmlns:md="http://vanview.invalid/schema/model" xmlns:var="http://vanview.invalid/schema/variable"
          xmlns:kv="http://vanview.invalid/schema/keyvalue" xmlns:dev="http://vanview.invalid/schema/device">
  <md:settings kv:key="settings"/>
  <md:variables/>
  <md:device>
    <md:instance md:deviceType="Generic" md:instanceName="Generic"/>
    %1
  </md:device>
  <md:utspecs/>
  <md:sdfs><md:sdf md:name="Step1" md:id="p" md:protected="0"><md:units/><md:edges/></md:sdf></md:sdfs>
  <md:sfcs>
    <md:sfc md:id="c" md:protected="0">
      <md:sfcSequence><md:sfcSimple md:id="s" md:sdfModel="p" md:name="Step1"/><md:sfcTransition md:id="t" md:guard="false"/></md:sfcSequence>
    </md:sfc>
  </md:sfcs>
  <md:layout>
    <md:sdfs><md:sdf md:sdfmodel="p"><md:units/><md:nets/><md:texts/></md:sdf></md:sdfs>
    <md:sfcs><md:sfc md:sfcmodel="c"/></md:sfcs>
  </md:layout>
</md:model>
)")
        .arg(instances.join("\n    "))
        .toUtf8();
}

Actions::Actions()
    : upload(new QAction("Upload project", &group)), update(new QAction("Software update", &group)),
      ftpClient(new QAction("Filezilla FTP Client", &group)) {
    group.setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    upload->setCheckable(true);
    update->setCheckable(true);
    group.removeAction(ftpClient);
}

void RobotTasksFixture::SetUpTestSuite() {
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
    return nullptr;
}

std::string RobotTasksFixture::config(const wirebench::project::DevicePtr& device, const char* name) {
    return device->deviceInstance()->readConfigVariable(name).toString();
}

void screenshot(QWidget& widget, const QString& name) {
    widget.resize(widget.size().expandedTo(QSize(560, 380)));
    editor_test::screenshot(widget, name);
}

} // namespace robottasks_test
