/*
 * Hosts a device's plugin widget in a dialog window under an icon-and-name header. The header and
 * window title follow the device's name, and the dialog is shown only while the device's project
 * is the active one. On its first showing it is placed once, centred on the main window or, if
 * there is none, on the screen under the cursor.
 */
#include <editor/views/DialogWrapper.h>

#include <editor/gui/WindowPlacement.h>
#include <editor/project/Manager.h>

#include <QBoxLayout>
#include <QCursor>
#include <QFont>
#include <QLabel>

namespace wirebench {
namespace project {

DialogWrapper::DialogWrapper(Device* device, QWidget* widget)
    : QWidget(gui::mainWindow(), Qt::Dialog), device_(device), widget_(widget), iconLabel_(new QLabel(this)),
      titleLabel_(new QLabel(this)) {
    // Reparenting makes the wrapper own the plugin widget, so the widget is destroyed with the
    // dialog.
    widget_->setParent(this);

    QFont font = titleLabel_->font();
    font.setWeight(75);
    font.setPointSize(12);
    titleLabel_->setFont(font);

    auto* layout = new QVBoxLayout(this);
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

QWidget* DeviceDialog::create(Device* device, QWidget* pluginWidget) {
    return new DialogWrapper(device, pluginWidget);
}

void DialogWrapper::setVisible(bool visible) {
    if (visible && !isVisible()) {
        // A wrapper made before the main window (the device of a project opened at start-up) is owned by it from
        // its first showing on.
        QWidget* main = gui::mainWindow();
        if (main && parentWidget() != main)
            setParent(main, windowFlags());
        if (!placed_) {
            placed_ = true;
            gui::takeContentsSize(*this);
            const QPoint centre = main ? main->frameGeometry().center() : gui::availableGeometryAt(QCursor::pos()).center();
            const QMargins frame = gui::windowFrame(*this);
            // The frame is added so the whole window, not only its contents, is centred; e.g. a
            // 400×300 dialog with a 30-pixel top frame is placed 200 left of and 165 above the
            // centre.
            const QSize outer(width() + frame.left() + frame.right(), height() + frame.top() + frame.bottom());
            gui::placeOnScreen(*this, centre - QPoint(outer.width() / 2, outer.height() / 2), centre);
        }
    }
    QWidget::setVisible(visible);
}

void DialogWrapper::on_nameChanged(DevicePtr device) {
    if (!device)
        return;
    titleLabel_->setText(device->name());
    setWindowTitle(device->name());
}

void DialogWrapper::on_activeProjectChanged(Project* project) {
    // Hides the dialog when another project becomes active or none does.
    setVisible(project != nullptr && project == device_->project()->editorProject());
}

} // namespace project
} // namespace wirebench
