#pragma once

#include <engine/model/Observer.h>

#include <lumutil/Log.h>

#include <QString>

#include <string>

namespace wirebench {

/// Copies the settings file (an INI file; "vanview2.ini" from the GUI program) into the application's
/// settings store, or writes the default directories beside the program when it does not exist; writes
/// "appdir", and "loadDirectory", "Models/SDF/DefaultTimeSlice" (0.01 s) and "language" where they are
/// due; reads the language list of the translations folder and sets the stored language. A settings
/// file that exists but does not read completely is reported on Qt's debug output as a warning.
void readIni(const QString& iniPath);

/// Starts the library's process-wide objects and the engine, in this order: the log document (5000
/// lines), the translation manager's element prefix, the meta types of queued signals, the engine
/// (`observer` is registered at its unit-type and device-type registries for TypeRegistered), the
/// forwarding of the engine's log into the log document, the editor's unit-type and device-type
/// registries, the project manager, the application-wide actions (paste disabled) and the help system.
void singletons_init(lumgen::observer::Observer* observer, int version);

/// Loads the type list, every unit directory of "unitsdir" and every device directory of "devicesdir"
/// (lists separated by ";"), each followed by the user's own directory below the home folder
/// ("Brandel/VantroView<version>/units" and ".../devices", skipped when absent). A configured
/// directory that does not exist is logged as a warning; errors in the files are logged by the engine.
void loadSystem(int version);

/// Stores the current language.
void writeIni();

/// Ends what singletons_init started: the help system, the log document, the project manager, the
/// registries' observation of the engine, the actions, the engine.
void singletons_done();

/// Receives the engine's log: posts the text to the log document with the same verbosity.
void forwardLogMessage(lumutil::Log::LogMessageVerbosity verbosity, const std::string& text);

} // namespace wirebench
