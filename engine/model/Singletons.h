#pragma once

#include <engine/model/Observer.h>

namespace lumgen {

/// Prepares the outside libraries and the registries of the engine, in this order: the XML parser,
/// the text transcoder (`encoding`, "UTF-8"), the unit-type and device-type registries (with
/// `observer`, if not null, registered at both for TypeRegistered), the type list, the table of
/// renamed type names, the plug-in loader, the value arithmetic, the value types of the navigation
/// layer (so that every type of types.xml reads and prints its values, whatever the program), the two
/// logs and the condition parser. Exceptions of the outside libraries reach the caller.
void singletons_init(lumgen::observer::Observer* observer, const char* encoding);

/// The exact reverse of singletons_init, which also drops the variable type kept for the most
/// recent global variable. The observer stays registered at the registries.
void singletons_done();

} // namespace lumgen
