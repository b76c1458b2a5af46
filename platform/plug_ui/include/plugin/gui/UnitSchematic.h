#pragma once

// UnitSchematic is declared with the classes it shares its base with.
#include <plugin/gui/UnitWidget.h>
