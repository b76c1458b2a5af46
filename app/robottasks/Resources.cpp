#include <app/robottasks/Resources.h>

#include <QtGlobal>

// Resources of static libraries are registered by hand, and only from outside any namespace.
static void initResourcesOfThisLibrary() {
    Q_INIT_RESOURCE(robottasks);
    Q_INIT_RESOURCE(updates);
}

namespace vanview {

void initRobotTaskResources() {
    static const bool done = (initResourcesOfThisLibrary(), true);
    (void)done;
}

} // namespace vanview
