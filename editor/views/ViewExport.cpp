// The export of programs from the project's view.
#include <editor/project/Project.h>
#include <editor/views/Export.h>
#include <editor/views/View.h>

namespace wirebench {
namespace project {

void View::exportProgramToImage(const QString& fileName) {
    project::exportProgramToImage(currentScene(), fileName, this);
}

void View::exportProgramToPdfPs(const QString& fileName) {
    project::exportProgramToPdfPs(currentScene(), fileName, this);
}

void View::exportProjectToPdfPs(const QString& fileName) {
    if (project_)
        project::exportProjectToPdfPs(*project_, fileName, this);
}

} // namespace project
} // namespace wirebench
