/*
 * Test helpers for the vision dialogs: a lazily created application shared by all tests, fixture
 * pictures read through QImage and converted, a module loader that checks a dialog plug-in's
 * answers through fake hosts, and optional screenshots saved to a folder named by the environment.
 * Checks use GoogleTest's EXPECT macros, so a failure marks the running test but the helper still
 * returns.
 */
#include <visiontest/UiTest.h>

#include <orvek/qt/gui/ImageConversion.h>
#include <plugtest/FakeHost.h>
#include <plugtest/PluginModule.h>

#include <QDir>
#include <QImage>

namespace visiontest {

QApplication& application() {
    // QApplication keeps references to argc and argv, so both are static to outlive this call; the
    // static app itself is built only on the first call.
    static int argc = 1;
    static char name[] = "vision_ui_test";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}

orvek::core::image::Image fixture(const char* name) {
    const QString path = QDir(QStringLiteral(VISION_FIXTURE_DIR)).filePath(QString::fromLatin1(name));
    const QImage image(path);
    EXPECT_FALSE(image.isNull()) << "cannot read " << path.toStdString();
    return orvek::qt::gui::fromQImage(image);
}

plugin::gui::Interface* unitDialogModule(const char* library, const char* pluginName, const char* typeId) {
    // Creates the application before the module is loaded, in case no test has done so yet.
    application();
    plugin::gui::Interface* interface = plugtest::loadGuiInterface(library);
    EXPECT_NE(interface, nullptr) << "cannot load " << library;
    if (!interface)
        return nullptr;
    EXPECT_EQ(interface->getPluginInfo().getVendor(), "Orvek GmbH");
    EXPECT_EQ(interface->getPluginInfo().getName(), pluginName);
    plugtest::FakeUnitHost host;
    EXPECT_TRUE(host.serves(*interface, typeId, "dialog"));
    EXPECT_FALSE(host.serves(*interface, typeId, "schematic"));
    EXPECT_FALSE(host.serves(*interface, (std::string(typeId) + " ").c_str(), "dialog")) << "type ids compare whole";
    plugtest::FakeDeviceHost device;
    EXPECT_FALSE(device.serves(*interface, typeId, "dialog")) << "a unit's dialog is no device's";
    EXPECT_TRUE(host.calls().empty()) << "a probe builds nothing";
    return interface;
}

void screenshot(QWidget& widget, const QString& name, const QSize& size) {
    const QString folder = qEnvironmentVariable("VANVIEW_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    widget.resize(size);
    widget.show();
    QApplication::processEvents();
    EXPECT_TRUE(widget.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")))) << name.toStdString();
}

} // namespace visiontest
