// The export of programs from the project's view.
#include <editor/project/Export.h>
#include <editor/project/Project.h>
#include <editor/project/View.h>

#include <lumutil/Log.h>

namespace wirebench {
namespace project {

namespace {

void notAvailable(const char* what, const QString& fileName) {
    lumutil::Log::singleton() << lumutil::Log::Warning << what << " to \"" << fileName.toStdString()
                              << "\" is not available: the program pages have no drawing to export yet" << '\n';
}

} // namespace

void View::exportProgramToImage(const QString& fileName) { notAvailable("Exporting the program", fileName); }

void View::exportProgramToPdfPs(const QString& fileName) { notAvailable("Exporting the program", fileName); }

void View::exportProjectToPdfPs(const QString& fileName) {
    if (project_)
        project::exportProjectToPdfPs(*project_, fileName, this);
}

} // namespace project
} // namespace wirebench
