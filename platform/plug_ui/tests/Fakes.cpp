/*
 * Defines the data forwarding of EditorUnit and EditorDevice through the macro from
 * DataForwarding.h.
 */
#include "Fakes.h"

#include "../src/DataForwarding.h"

namespace plugtest {

PLUGIN_GUI_DEFINE_DATA_FORWARDING(EditorUnit)
PLUGIN_GUI_DEFINE_DATA_FORWARDING(EditorDevice)

} // namespace plugtest
