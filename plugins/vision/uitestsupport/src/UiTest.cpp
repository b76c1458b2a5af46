#include <visiontest/UiTest.h>

#include <orvek/qt/gui/ImageConversion.h>

#include <QDir>
#include <QImage>

namespace visiontest {

QApplication& application() {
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
