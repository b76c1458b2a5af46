#include <editor/project/Manager.h>

#include <editor/Actions.h>

namespace wirebench {
namespace project {

namespace {

Manager*& instance() {
    static Manager* manager = nullptr;
    return manager;
}

} // namespace

Manager::Manager() = default;

Manager::~Manager() = default;

Manager& Manager::singleton() {
    Manager*& manager = instance();
    if (!manager)
        manager = new Manager();
    return *manager;
}

void Manager::done() {
    delete instance();
    instance() = nullptr;
}

void Manager::init() { updateActions(); }

void Manager::updateActions() {
    Actions& actions = Actions::singleton();
    // No project can be modified yet: a project is modified only through the editor project's undo stack
    // and layout, which come with the editor project itself.
    actions.saveAction->setEnabled(false);
    actions.saveAsAction->setEnabled(activeProject_ != nullptr);
}

void Manager::on_uploadCurrentProgram_triggered() {
    // Without an active project there is nothing to upload, and no project can be active yet.
}

} // namespace project
} // namespace wirebench
