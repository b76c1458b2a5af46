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
    if (!project_)
        return;
    // Drawing the programs for their pages touches their models, which would raise their tabs: the tabs stay as
    // the user left them.
    const int current = currentIndex();
    {
        const RaiseHold quiet(this);
        project::exportProjectToPdfPs(*project_, fileName, this);
    }
    setCurrentIndex(current);
}

} // namespace project
} // namespace wirebench
