// Times the GUI program opening a large project, offscreen: 2,000 addition units on 20 pages (data-flow programs
// of 100 units and 180 lines each, every one with a tab of its own, the first one shown) and a chart that runs the
// pages one after the other. The main window is made and shown first, as the program does at its start; then the
// program's own open (openProjectFile) reads the file and shows the project's view. Timed from the call until a
// diagram view has painted the first page, and until the call has returned and the events have settled. Goal: the
// first page shown within 2 s, the median. Beside it, the processor time of the main thread until then tells what
// the open costs on a machine busy with other work.
//
//     bench_gui_open [repetitions]

#include "EditorBench.h"

#include <app/gui/MainWindow.h>

#include <editor/project/Manager.h>
#include <editor/project/Project.h>
#include <editor/sdf/schematic/View.h>

#include <QAbstractScrollArea>
#include <QEvent>


namespace {

using Clock = std::chrono::steady_clock;

/// Notes the time of the first paint of a diagram view's viewport after it is armed.
class FirstPaint : public QObject {
public:
    void arm(Clock::time_point from) {
        start = from;
        startProcessor = bench::threadMilliseconds();
        milliseconds = processor = -1;
    }
    bool seen() const { return milliseconds >= 0; }

    Clock::time_point start;
    double startProcessor = 0;
    double milliseconds = -1;
    double processor = -1;  ///< of the main thread, until the paint

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::Paint && milliseconds < 0 && object->isWidgetType() &&
            dynamic_cast<wirebench::sdf::schematic::View*>(object->parent()))
        {
            milliseconds = bench::millisecondsSince(start);
            processor = bench::threadMilliseconds() - startProcessor;
        }
        return false;
    }
};

} // namespace

int main(int argc, char** argv) {
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const auto startup = Clock::now();
    bench::Editor editor(argc, argv);
    const double started = bench::millisecondsSince(startup);

    std::vector<bench::GridProgram> pages;
    for (unsigned p = 0; p < 20; ++p)
        pages.push_back({100, 10, 100 + p});
    const QString path = editor.write("pages.tbp2", bench::gridProject(pages));
    int lines = 0;
    for (const bench::GridProgram& page : pages)
        lines += page.lines();

    auto window = std::make_unique<vanview::MainWindow>();
    window->resize(1280, 900);
    window->show();
    QCoreApplication::processEvents();

    FirstPaint painted;
    qApp->installEventFilter(&painted);
    std::printf("bench_gui_open: %d pages, %d units, %d lines, %d repetitions; load %s\n", int(pages.size()),
                int(pages.size()) * pages[0].units, lines, repetitions, bench::machineLoad().c_str());
    std::printf("  editor library started in %.0f ms\n", started);

    std::vector<double> shown, processor, settled;
    for (int r = 0; r < repetitions; ++r) {
        const auto start = Clock::now();
        painted.arm(start);
        vanview::openProjectFile(*window, path);
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        while (!painted.seen() && Clock::now() < deadline)
            QCoreApplication::processEvents(QEventLoop::AllEvents);
        QCoreApplication::processEvents();
        settled.push_back(bench::millisecondsSince(start));
        if (!painted.seen()) {
            std::fprintf(stderr, "no diagram view was painted within 60 s\n");
            return 1;
        }
        shown.push_back(painted.milliseconds);
        processor.push_back(painted.processor);
        std::printf("  run %d: first page shown after %.0f ms (processor %.0f ms), settled after %.0f ms\n", r + 1,
                    painted.milliseconds, painted.processor, settled.back());
    }
    const double m = bench::median(shown);
    std::printf("  first page shown          median %7.0f ms (processor %.0f ms)  goal <= 2000 ms  %s\n", m,
                bench::median(processor), m <= 2000.0 ? "met" : "MISSED");
    std::printf("  open returned and settled median %7.0f ms\n", bench::median(settled));
    std::printf("  load after: %s\n", bench::machineLoad().c_str());

    qApp->removeEventFilter(&painted);
    window.reset();
    for (wirebench::project::Project* project : wirebench::project::Manager::singleton().projects())
        delete project;
    return 0;
}
