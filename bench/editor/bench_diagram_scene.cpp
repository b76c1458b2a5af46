// Times edits of a large diagram in the diagram scene, offscreen: a program of 260 addition units and 500 lines
// shown in a view of 1280 x 800. Each edit is timed from the call that makes it (the scene's move, the removal of a
// selected line, the scene's addNet, the undo stack's undo and redo) until the view has painted the result, so a
// figure holds the routing and the repaint. The cases: moving a unit (one "Move selection" step), deleting a line
// (its net), adding a line (a net between the same connectors again), and the undo and redo of each. They run twice:
// with the diagram at its original size, centred on each edit, as one edits, and with the whole diagram fitted into
// the view, where every item is in the picture. Goal: each at most 16 ms (one frame), the median.
//
// Beside each median the processor time of the main thread for the same edits tells what the edit costs on a
// machine busy with other work, and the time until the scene has followed the edit (routing, without the paint).
// The view's picture after every undo and redo is compared with the picture before the edit and after it: the
// benchmark counts the pictures that differ (there should be none). After every edit it also compares what the
// view shows, having repainted only what the edit changed, with the whole view painted anew (they should be equal).
//
//     bench_diagram_scene [repetitions]

#include "EditorBench.h"

#include <editor/project/Manager.h>
#include <editor/project/Project.h>
#include <editor/sdf/model/DataRole.h>
#include <editor/sdf/model/Model.h>
#include <editor/sdf/schematic/ActorItem.h>
#include <editor/sdf/schematic/LineItem.h>
#include <editor/sdf/schematic/Model.h>
#include <editor/sdf/schematic/View.h>

#include <QFileInfo>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QUndoStack>

#include <functional>
#include <map>

namespace {

using Clock = std::chrono::steady_clock;
namespace schematic = wirebench::sdf::schematic;
using namespace wirebench::sdf::model;

/// Counts the paint events of a widget.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

/// The figures of one case.
struct Case {
    const char* name;
    std::vector<double> wall;       ///< until painted
    std::vector<double> processor;  ///< of this thread, until painted
    std::vector<double> followed;   ///< until the call returned: the scene has followed and routed
};

class Bench {
public:
    explicit Bench(schematic::View& view) : view_(view) {
        view_.viewport()->installEventFilter(&painted_);
    }

    /// Runs the edit, then lets the events flow until the view has painted; adds the figures to the case.
    void time(Case& figures, const std::function<void()>& edit) {
        const int paints = painted_.paints;
        const auto start = Clock::now();
        const double startProcessor = bench::threadMilliseconds();
        edit();
        figures.followed.push_back(bench::millisecondsSince(start));
        const auto deadline = Clock::now() + std::chrono::seconds(2);
        while (painted_.paints == paints && Clock::now() < deadline)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        figures.wall.push_back(bench::millisecondsSince(start));
        figures.processor.push_back(bench::threadMilliseconds() - startProcessor);
        if (painted_.paints == paints)
            ++unpainted;
        // What the view shows after painting only what the edit changed, against the same view painted whole.
        ++repaintsCompared;
        const QImage repainted = shown();
        view_.viewport()->update();
        if (repainted != shown())
            ++repaintsDiffering;
    }

    /// What the view's window shows of the viewport now, once the pending events have run.
    QImage shown() {
        QCoreApplication::processEvents();
        QWidget* window = view_.window();
        const QPoint at = view_.viewport()->mapTo(window, QPoint(0, 0));
        return window->screen()
            ->grabWindow(window->winId(), at.x(), at.y(), view_.viewport()->width(), view_.viewport()->height())
            .toImage();
    }

    /// What the view shows now.
    QImage picture() {
        QCoreApplication::processEvents();
        return view_.viewport()->grab().toImage();
    }

    void expectSame(const QImage& now, const QImage& expected) {
        ++compared;
        if (now != expected)
            ++differing;
    }

    int compared = 0;
    int differing = 0;
    int unpainted = 0;
    int repaintsCompared = 0;
    int repaintsDiffering = 0;

private:
    schematic::View& view_;
    PaintCounter painted_;
};

void print(const Case& c) {
    const double m = bench::median(c.wall);
    std::printf("    %-22s median %7.2f ms (processor %7.2f ms, followed %7.2f ms)  goal <= 16 ms  %s\n", c.name, m,
                bench::median(c.processor), bench::median(c.followed), m <= 16.0 ? "met" : "MISSED");
}

/// The edits, repeated on units and lines drawn at random; with `fitted` false the view shows the diagram at its
/// original size centred on each edit, else the whole diagram.
void runEdits(schematic::Model& scene, schematic::View& view, QUndoStack& stack, const Model& diagram,
              int repetitions, bool fitted) {
    Bench bench(view);
    Case move{"move a unit", {}, {}, {}}, moveUndo{"undo of the move", {}, {}, {}},
        moveRedo{"redo of the move", {}, {}, {}};
    Case remove{"delete a line", {}, {}, {}}, removeUndo{"undo of the deletion", {}, {}, {}},
        removeRedo{"redo of the deletion", {}, {}, {}};
    Case add{"add a line", {}, {}, {}}, addUndo{"undo of the addition", {}, {}, {}},
        addRedo{"redo of the addition", {}, {}, {}};
    auto show = [&](const QPointF& centre) {
        if (fitted) {
            view.fit();
        } else {
            view.resetTransform();
            view.centerOn(centre);
        }
    };

    const QList<schematic::ActorItem*> blocks = scene.actorItems();
    std::mt19937 random(7);
    for (int r = 0; r < repetitions; ++r) {
        // Moving a unit somewhere inside the diagram by 36 right and 24 down, then back by undo.
        schematic::ActorItem* block = blocks[std::uniform_int_distribution<int>(0, int(blocks.size()) - 1)(random)];
        show(block->sceneBoundingRect().center());
        scene.clearSelection();
        block->setSelected(true);
        const QImage before = bench.picture();
        const ModelIndex unit = block->index();
        const QPointF to = block->pos() + QPointF(36, 24);
        bench.time(move, [&] { scene.move(unit, to, false); });
        const QImage moved = bench.picture();
        bench.time(moveUndo, [&] { stack.undo(); });
        bench.expectSame(bench.picture(), before);
        bench.time(moveRedo, [&] { stack.redo(); });
        bench.expectSame(bench.picture(), moved);
        stack.undo();
        scene.clearSelection();

        // Deleting a line, then adding the same connection again.
        const QList<schematic::ModelItem*> lines = scene.linesNode()->childNodes();
        auto* line = dynamic_cast<schematic::LineItem*>(
            lines[std::uniform_int_distribution<int>(0, int(lines.size()) - 1)(random)]);
        show(line->sceneBoundingRect().center());
        const ModelIndex from = toModelIndex(diagram.data(line->index(), LineStartRole));
        const ModelIndex into = toModelIndex(diagram.data(line->index(), LineEndRole));
        const QImage whole = bench.picture();
        line->setSelected(true);
        bench.time(remove, [&] { scene.removeSelection(); });
        const QImage removed = bench.picture();
        bench.time(removeUndo, [&] { stack.undo(); });
        scene.clearSelection();
        bench.expectSame(bench.picture(), whole);
        bench.time(removeRedo, [&] { stack.redo(); });
        bench.expectSame(bench.picture(), removed);
        bench.time(add, [&] { scene.addNet(from, into); });
        const QImage added = bench.picture();
        bench.time(addUndo, [&] { stack.undo(); });
        bench.expectSame(bench.picture(), removed);
        bench.time(addRedo, [&] { stack.redo(); });
        bench.expectSame(bench.picture(), added);
    }

    std::printf("  %s:\n", fitted ? "the whole diagram fitted into the view"
                                   : "the diagram at its original size, centred on each edit");
    for (const Case* c : {&move, &moveUndo, &moveRedo, &remove, &removeUndo, &removeRedo, &add, &addUndo, &addRedo})
        print(*c);
    std::printf("    pictures after undo and redo that differ from the ones before: %d of %d\n", bench.differing,
                bench.compared);
    std::printf("    pictures shown after an edit that differ from the view painted whole: %d of %d\n",
                bench.repaintsDiffering, bench.repaintsCompared);
    if (bench.unpainted)
        std::printf("    edits the view did not paint within 2 s: %d\n", bench.unpainted);
}

} // namespace

int main(int argc, char** argv) {
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    bench::Editor editor(argc, argv);

    const bench::GridProgram program{260, 10, 55};
    const QString path = editor.write("scene.tbp2", bench::gridProject({program}));
    wirebench::project::Project* project =
        wirebench::project::Manager::singleton().createProjectFromFile(QFileInfo(path));
    if (!project || project->sdfModels().isEmpty()) {
        std::fprintf(stderr, "the generated project did not load\n");
        return 1;
    }
    {
        const auto diagram = project->sdfModels().first();
        const auto openStart = Clock::now();
        const auto scene = schematic::Model::create(diagram);
        const double opened = bench::millisecondsSince(openStart);
        schematic::View view(scene.get(), nullptr);
        view.resize(1280, 800);
        view.show();
        QCoreApplication::processEvents();
        view.fit();
        if (const char* folder = getenv("VANVIEW_SCREENSHOT_DIR"))
            view.viewport()->grab().save(QString(folder) + "/bench_diagram_scene.png");

        std::printf("bench_diagram_scene: %d units, %d lines, view 1280 x 800, %d repetitions; load %s\n",
                    int(scene->actorItems().size()), int(scene->linesNode()->childNodes().size()), repetitions,
                    bench::machineLoad().c_str());
        std::printf("  scene made and routed in %.1f ms\n", opened);
        runEdits(*scene, view, *project->undoStack(), *diagram, repetitions, false);
        runEdits(*scene, view, *project->undoStack(), *diagram, repetitions, true);
        std::printf("  load after: %s\n", bench::machineLoad().c_str());
    }
    delete project;
    return 0;
}
