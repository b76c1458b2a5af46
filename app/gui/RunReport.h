#pragma once

namespace wirebench {
namespace project {
class Project;
} // namespace project
} // namespace wirebench

namespace vanview {

/// The test hook of whole-program tests: when the environment variable VANVIEW_EXIT_AFTER_RUN names a
/// file, the run that the autostart began is watched; when it ends, the file receives the project's
/// global variables with the last value the run gave them ("value <name>=<value>", one line each, in
/// name order; the edited value for one the run did not write) and the messages window's
/// entries ("log <text>", oldest first), and the event loop ends with exit code 0 (2 when the run did not
/// begin within 5 s). Nothing is saved.
/// Without the variable nothing happens.
void exitAfterRun(wirebench::project::Project& project);

} // namespace vanview
