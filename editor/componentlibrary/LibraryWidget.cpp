/*
 * Builds the library palette: a TreeView over the Library stacked above a Buttons row with no
 * margins or spacing. The tree's device and instance signals go straight to the buttons. A model
 * reset re-emits deviceClicked with null through the widget's own signal, which makes the buttons
 * drop their device.
 */
#include <editor/componentlibrary/LibraryWidget.h>

#include <editor/componentlibrary/Buttons.h>
#include <editor/componentlibrary/Library.h>
#include <editor/componentlibrary/TreeView.h>
#include <editor/project/Device.h>

#include <engine/device/model/DeviceInstance.h>

#include <QVBoxLayout>

namespace wirebench {
namespace componentlibrary {

LibraryWidget::LibraryWidget(QWidget* parent, Library* model, project::Project* project)
    : QWidget(parent), treeView_(new TreeView(this)) {
    treeView_->setModel(model);
    treeView_->expandToDepth(0);
    buttons_ = new Buttons(this, project);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(treeView_);
    layout->addWidget(buttons_);
    connect(treeView_, &TreeView::deviceClicked, buttons_, &Buttons::on_deviceClicked);
    connect(treeView_, &TreeView::deviceInstanceClicked, buttons_, &Buttons::on_deviceInstanceClicked);
    // This connection is the only path by which on_model_modelReset reaches the buttons, so it
    // must stay for resets to clear them.
    connect(this, &LibraryWidget::deviceClicked, buttons_, &Buttons::on_deviceClicked);
    connect(model, &Library::modelReset, this, &LibraryWidget::on_model_modelReset);
}

LibraryWidget::~LibraryWidget() = default;

void LibraryWidget::on_model_modelReset() { emit deviceClicked(nullptr); }

} // namespace componentlibrary
} // namespace wirebench
