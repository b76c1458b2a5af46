// Times the connector router on made-up diagrams with the diagram's router settings: a full route of 100
// connectors among 50 units and of 500 among 250 (fresh routers, one transaction each; best, median and worst of
// several diagrams), then 40 moves of single units in the larger diagram, each with its lines, one transaction per
// move. Goals: the 100 connectors within 50 ms, a move within 16 ms (one frame), both for the median.
//
// The goals are read on the wall-clock median; the processor time beside it tells what the router costs on a
// machine busy with other work. Each figure is given for diagrams whose lines go to units nearby but for 10 % that
// go anywhere, and for a tangle where 30 % go anywhere (each line then crosses dozens of others).
//
//     bench_router [repetitions]

#include <Diagrams.h>
#include <Layout.h>

#include <orthoroute/Router.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace orthoroute;

/// The processor time this thread has used, in milliseconds: on a busy machine it shows what the router itself
/// costs, apart from the time it waited for a processor.
double threadMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

/// Wall-clock and processor time of one transaction.
struct Timing {
    double wall;
    double processor;
};

Timing timeTransaction(Router& router) {
    const auto start = Clock::now();
    const double startProcessor = threadMilliseconds();
    router.processTransaction();
    return {std::chrono::duration<double, std::milli>(Clock::now() - start).count(),
            threadMilliseconds() - startProcessor};
}

/// A router holding a diagram: one obstacle per unit, one connector per line.
struct RoutedDiagram {
    explicit RoutedDiagram(const tools::Diagram& d) : diagram(d), router(std::make_unique<Router>(OrthogonalRouting)) {
        tools::applyDiagramSettings(*router);
        for (const tools::UnitBlock& unit : diagram.units)
            shapes.push_back(new ShapeRef(router.get(), unit.obstacle));
        for (const tools::Diagram::Line& line : diagram.lines) {
            auto* c = new ConnRef(router.get(), ConnEnd(diagram.source(line), ConnDirRight),
                                  ConnEnd(diagram.destination(line), ConnDirLeft));
            c->setHateCrossings(true);
            connectors.push_back(c);
        }
    }

    /// Moves unit k by (dx, dy) with the ends of its lines, as the scene does after a drag.
    void move(std::size_t k, double dx, double dy) {
        tools::UnitBlock& unit = diagram.units[k];
        auto shift = [&](Point& p) { p = Point(p.x + dx, p.y + dy); };
        Point a = unit.obstacle.topLeft(), b = unit.obstacle.bottomRight();
        shift(a);
        shift(b);
        unit.obstacle = Rectangle(a, b);
        for (Point& p : unit.inputs)
            shift(p);
        for (Point& p : unit.outputs)
            shift(p);
        router->moveShape(shapes[k], unit.obstacle);
        for (std::size_t n = 0; n < diagram.lines.size(); ++n) {
            const tools::Diagram::Line& line = diagram.lines[n];
            if (line.sourceUnit == k || line.destinationUnit == k)
                connectors[n]->setEndpoints(ConnEnd(diagram.source(line), ConnDirRight),
                                            ConnEnd(diagram.destination(line), ConnDirLeft));
        }
    }

    tools::Diagram diagram;
    std::unique_ptr<Router> router;
    std::vector<ShapeRef*> shapes;
    std::vector<ConnRef*> connectors;
};

struct Figures {
    double best;
    double median;
    double worst;
    double processorMedian;
};

Figures summarise(std::vector<Timing> times) {
    std::vector<double> processor;
    for (const Timing& t : times)
        processor.push_back(t.processor);
    std::sort(processor.begin(), processor.end());
    std::sort(times.begin(), times.end(), [](const Timing& a, const Timing& b) { return a.wall < b.wall; });
    return {times.front().wall, times[times.size() / 2].wall, times.back().wall, processor[processor.size() / 2]};
}

Figures fullRoute(std::size_t units, std::size_t lines, double longLines, int repetitions) {
    std::vector<Timing> times;
    for (int r = 0; r < repetitions; ++r) {
        RoutedDiagram routed(tools::makeDiagram(1000 + r, units, lines, longLines));
        times.push_back(timeTransaction(*routed.router));
    }
    return summarise(times);
}

Figures moves(std::size_t units, std::size_t lines, double longLines, int count) {
    RoutedDiagram routed(tools::makeDiagram(1000, units, lines, longLines));
    routed.router->processTransaction();
    std::vector<Timing> times;
    for (int m = 0; m < count; ++m) {
        const std::size_t k = std::size_t(m * 37) % units;
        const double dx = (m % 2 == 0 ? 1 : -1) * 18.0, dy = (m % 3 == 0 ? 1 : -1) * 12.0;
        routed.move(k, dx, dy);
        times.push_back(timeTransaction(*routed.router));
    }
    return summarise(times);
}

void print(const char* what, const Figures& f, double goal) {
    std::printf("  %-50s best %7.2f  median %7.2f  worst %7.2f ms  (processor median %6.2f ms)", what, f.best,
                f.median, f.worst, f.processorMedian);
    if (goal > 0)
        std::printf("  goal < %.0f ms: %s", goal, f.median < goal ? "met" : "MISSED");
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv) {
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    for (const double longLines : {0.1, 0.3}) {
        std::printf("lines going anywhere: %.0f %%\n", longLines * 100);
        print("full route, 100 connectors among 50 units", fullRoute(50, 100, longLines, repetitions), 50);
        print("full route, 500 connectors among 250 units", fullRoute(250, 500, longLines, repetitions), 0);
        print("move one unit with its lines, 500 among 250 units", moves(250, 500, longLines, 40), 16);
    }
    return 0;
}
