#pragma once

#include <editor/project/Device.h>
#include <editor/project/Project.h>

#include <QWidget>

class QLabel;

namespace wirebench {
namespace project {

/// The window of a device's plug-in dialog: the device's icon and name above the plug-in's widget, a
/// separate dialog window owned by the main window (the top-level widget named "MainWindow", when there is
/// one), so that it stays above it. It opens the first time in its contents' size over the middle of the
/// main window, wholly on that window's screen. Its title follows the device's name; it shows while the
/// device's project is the active one and hides while another is.
///
/// Deleting the wrapper deletes the plug-in widget with it.
class DialogWrapper : public QWidget {
    Q_OBJECT

public:
    /// Takes `widget` in as its child.
    DialogWrapper(Device* device, QWidget* widget);
    ~DialogWrapper() override;

    /// The plug-in's widget.
    QWidget* pluginWidget() const { return widget_; }

    /// Showing: the main window becomes the owner when it is not yet, and the first showing places the
    /// window (see the class).
    void setVisible(bool visible) override;

public slots:
    /// Sets the title label and the window title to the device's name.
    void on_nameChanged(wirebench::project::DevicePtr device);
    /// Shows the wrapper when the project is its device's project; hides it otherwise.
    void on_activeProjectChanged(wirebench::project::Project* project);

private:
    Device* device_;
    QWidget* widget_;
    QLabel* iconLabel_;
    QLabel* titleLabel_;
    bool placed_ = false;
};

} // namespace project
} // namespace wirebench
