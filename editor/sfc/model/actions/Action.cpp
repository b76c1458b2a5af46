#include <editor/sfc/model/actions/Action.h>

namespace wirebench {
namespace sfc {
namespace model {
namespace actions {

Action::Action(Model* model, int id) : project::actions::Action(id, false), model_(model) {}

Action::~Action() = default;

} // namespace actions
} // namespace model
} // namespace sfc
} // namespace wirebench
