#pragma once

#include <orvek/core/variant/Variant.h>

// A record type compiled into the test program and, separately, into a module loaded with RTLD_LOCAL.
struct ModuleRecord {
    int number = 0;
    bool operator==(const ModuleRecord& other) const { return number == other.number; }
};

using MakeRecordFunction = void (*)(orvek::core::Variant* out, int number);
