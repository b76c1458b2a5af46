// The pictures of the GUI program. The libraries are static, so their resources are registered by hand.
#include <app/robottasks/Resources.h>

#include <QtGlobal>

static void registerResources() {
    Q_INIT_RESOURCE(gui);
    // ":/images/warning.png" comes with the update check.
    Q_INIT_RESOURCE(updates);
    // The log list's levels and the robot tasks' actions (":/images/application_go.png", ...).
    vanview::initRobotTaskResources();
}

namespace vanview {

/// Registers the pictures (once; later calls do nothing).
void initResources() {
    static const bool registered = (registerResources(), true);
    (void)registered;
}

} // namespace vanview
