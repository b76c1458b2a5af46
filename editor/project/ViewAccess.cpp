/*
 * Default answers for a view without tabs of its own: no tab (-1), never active, an empty window
 * state, and notifications that do nothing.
 */
#include <editor/project/ViewAccess.h>

namespace wirebench {
namespace project {

ViewAccess::~ViewAccess() = default;

int ViewAccess::getTab(const Program*) const { return -1; }

bool ViewAccess::isActive(const Program*) const { return false; }

QByteArray ViewAccess::sdfViewState(const sdf::model::Model*) const { return QByteArray(); }

void ViewAccess::setTabActive(const std::shared_ptr<lumgen::model::Program>&, bool) {}

void ViewAccess::on_executionStateChanged(lumgen::sim::ExecutionState::State_t) {}

} // namespace project
} // namespace wirebench
