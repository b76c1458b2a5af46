#pragma once

#include <QWidget>

namespace wirebench {
namespace project {
class Device;
class Project;
} // namespace project

namespace componentlibrary {

class Buttons;
class Library;
class TreeView;

/// The palette beside a data-flow diagram: the tree of the diagram's component library above the row of
/// device buttons, which follow the device chosen in the tree. A reset of the library clears the buttons'
/// current device.
class LibraryWidget : public QWidget {
    Q_OBJECT

public:
    /// The widget over the library (top-level rows expanded) with buttons that work on the project.
    LibraryWidget(QWidget* parent, Library* model, project::Project* project);
    ~LibraryWidget() override;

    TreeView* treeView() const { return treeView_; }
    Buttons* buttons() const { return buttons_; }

signals:
    void deviceClicked(wirebench::project::Device* device);

public slots:
    /// The library was rebuilt: no device is chosen any more (deviceClicked with null).
    void on_model_modelReset();

private:
    TreeView* treeView_;
    Buttons* buttons_;
};

} // namespace componentlibrary
} // namespace wirebench
