/*
 * Opens a device's plug-in dialog as its own window, with the device's icon and name above the
 * plug-in widget. The window's title follows the device's renames, and the window is shown or
 * hidden as the active project changes.
 */
#include <editor/project/DialogWrapper.h>

#include <editor/project/Manager.h>

#include <QApplication>
#include <QBoxLayout>
#include <QFont>
#include <QLabel>

namespace wirebench {
namespace project {

namespace {

// Finds the window to own the wrapper: the first top-level widget named "MainWindow", or null when
// there is none, which leaves the wrapper a parentless window.
QWidget* mainWindow() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QLatin1String("MainWindow"))
            return widget;
    return nullptr;
}

} // namespace

DialogWrapper::DialogWrapper(Device* device, QWidget* widget)
    : QWidget(mainWindow(), Qt::Window), device_(device), widget_(widget), iconLabel_(new QLabel(this)),
      titleLabel_(new QLabel(this)) {
    // Reparenting makes the wrapper the plug-in widget's owner, so the widget is deleted with the
    // wrapper.
    widget_->setParent(this);

    QFont font = titleLabel_->font();
    // Weight 75 is Qt's bold, so the title is bold at 12 points.
    font.setWeight(75);
    font.setPointSize(12);
    titleLabel_->setFont(font);

    auto* layout = new QVBoxLayout(this);
    // With zero margins the plug-in widget fills the window; the stretches on both sides centre
    // the icon and title.
    layout->setContentsMargins(0, 0, 0, 0);
    auto* header = new QHBoxLayout;
    header->addStretch();
    header->addWidget(iconLabel_);
    header->addWidget(titleLabel_);
    header->addStretch();
    layout->addLayout(header);
    layout->addWidget(widget_);

    iconLabel_->setPixmap(device_->icon().pixmap(40, 40));
    titleLabel_->setText(device_->name());
    setWindowTitle(device_->name());

    connect(device_, &Device::nameChanged, this, &DialogWrapper::on_nameChanged);
    connect(&Manager::singleton(), &Manager::activeProjectChanged, this, &DialogWrapper::on_activeProjectChanged);
}

DialogWrapper::~DialogWrapper() = default;

void DialogWrapper::on_nameChanged(DevicePtr device) {
    if (!device)
        return;
    titleLabel_->setText(device->name());
    setWindowTitle(device->name());
}

void DialogWrapper::on_activeProjectChanged(Project* project) {
    // A null project hides the window as well.
    setVisible(project != nullptr && project == device_->project()->editorProject());
}

} // namespace project
} // namespace wirebench
