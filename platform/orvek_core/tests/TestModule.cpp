/*
 * Exports makeRecord to wrap a number in a ModuleRecord Variant.
 */
#include "TestModule.h"

extern "C" __attribute__((visibility("default"))) void makeRecord(orvek::core::Variant* out, int number)
{
    *out = orvek::core::Variant(ModuleRecord{number});
}
