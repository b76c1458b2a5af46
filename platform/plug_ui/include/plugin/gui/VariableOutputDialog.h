#pragma once

// VariableOutputDialog is declared with the classes it shares its base with.
#include <plugin/gui/VariableInputOutputDialog.h>
