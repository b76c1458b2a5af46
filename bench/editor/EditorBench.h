#pragma once

// What the editor's benchmarks share: the editor library started offscreen as the GUI program starts it (on the
// shipped data folder, the built plug-ins on the search path, settings in a folder of their own), generated
// projects of addition units wired into a grid, and the figures they print.

#include "../common/ProjectFileHead.h"
#include <editor/EditorStartup.h>

#include <lumutil/PluginLoader.h>
#include <orvek/cv/Init.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>
#include <string>
#include <vector>

namespace bench {

/// Milliseconds since start on a steady clock.
inline double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

/// The processor time this thread has used, in milliseconds: on a busy machine it shows what the work itself
/// costs, apart from the time it waited for a processor.
inline double threadMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

inline double median(std::vector<double> values) {
    if (values.empty())
        return 0.0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

/// The machine's load averages over 1, 5 and 15 minutes, as one line.
inline std::string machineLoad() {
    double load[3] = {0, 0, 0};
    if (getloadavg(load, 3) != 3)
        return "unknown";
    char text[64];
    std::snprintf(text, sizeof text, "%.2f %.2f %.2f", load[0], load[1], load[2]);
    return text;
}

/// The application offscreen (unless a platform is chosen), with its settings in a temporary folder, and the
/// editor library started on the shipped data folder with the built plug-ins.
class Editor {
public:
    Editor(int& argc, char** argv) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        for (QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope}) {
            QSettings::setPath(QSettings::NativeFormat, scope, settings_.path());
            QSettings::setPath(QSettings::IniFormat, scope, settings_.path());
        }
        application_ = new QApplication(argc, argv);
        QApplication::setOrganizationName("Orvek GmbH");
        QApplication::setApplicationName("Vantro View 4 benchmark");
        QDir::setCurrent(QStringLiteral(VANVIEW_SOURCE_DIR "/vanview2"));
        QSettings().setValue("language", "en");
        wirebench::readIni("vanview2.ini");
        util::PluginLoader::singleton().addGlobalSearchPath(VANVIEW_BUILD_DIR);
        wirebench::singletons_init(nullptr, 4);
        orvek::cv::init();
        wirebench::loadSystem(4);
    }
    ~Editor() {
        wirebench::singletons_done();
        delete application_;
    }
    Editor(const Editor&) = delete;
    Editor& operator=(const Editor&) = delete;

    /// Writes the text into the benchmark's own folder under the name; returns the file's path.
    QString write(const QString& name, const std::string& text) const {
        const QString path = files_.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(text.data(), qint64(text.size())) != qint64(text.size())) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
            std::exit(1);
        }
        return path;
    }

private:
    QTemporaryDir settings_;
    QTemporaryDir files_;
    QApplication* application_ = nullptr;
};

/// A program of addition units ("Orvek GmbH Basic Addition", two summands shown, one sum) in a grid of `rows`
/// rows, numbered down the columns. Every unit but those of the first column takes both summands from units of
/// the column before it: the first from a row nearby, the second from any row; one line in ten comes from any
/// earlier column instead, so that some lines cross the diagram. The columns are 150 apart, the rows 120, and each
/// unit lies up to 36 right and 24 down of its place, on the grid of 6, as units placed by hand do. The inputs of
/// the first column stay free.
struct GridProgram {
    int units;
    int rows;
    unsigned seed;

    int columns() const { return (units + rows - 1) / rows; }
    int lines() const { return 2 * std::max(0, units - rows); }
};

/// The project file of the programs, each with a tab of its own (the first one shown), and a chart that runs them
/// one after the other.
inline std::string gridProject(const std::vector<GridProgram>& programs) {
    std::string xml = std::string(projectFileHead) + R"(    <md:instance md:deviceType="Generic" md:instanceName="Generic"/>
  </md:device>
  <md:utspecs>
    <md:utspec md:id="plain"/>
  </md:utspecs>
  <md:sdfs>
)";
    std::string layouts;
    auto unitId = [](std::size_t p, int k) { return "p" + std::to_string(p) + "u" + std::to_string(k); };
    for (std::size_t p = 0; p < programs.size(); ++p) {
        const GridProgram& program = programs[p];
        std::mt19937 random(program.seed);
        const std::string page = "sdf_" + std::to_string(p + 1);
        xml += "    <md:sdf md:name=\"Page" + std::to_string(p + 1) + "\" md:id=\"" + page +
               "\" md:protected=\"0\">\n      <md:units>\n";
        for (int k = 0; k < program.units; ++k)
            xml += "        <md:unit md:id=\"" + unitId(p, k) +
                   "\" md:type=\"Orvek GmbH Basic Addition\" md:name=\"add" + std::to_string(k) +
                   "\" md:deviceInstanceName=\"Generic\" md:variantName=\"Orvek GmbH Basic Addition\" "
                   "md:utspec=\"plain\"/>\n";
        xml += "      </md:units>\n      <md:edges>\n";
        std::string nets;
        int edge = 0;
        const int rows = program.rows;
        for (int k = rows; k < program.units; ++k) {
            const int column = k / rows, row = k % rows;
            for (const char* input : {"s1", "s2"}) {
                int from;
                if (std::uniform_int_distribution<int>(0, 9)(random) == 0) {
                    from = std::uniform_int_distribution<int>(0, column * rows - 1)(random);
                } else if (input[1] == '1') {
                    const int near = std::clamp(row + std::uniform_int_distribution<int>(-1, 1)(random), 0, rows - 1);
                    from = (column - 1) * rows + near;
                } else {
                    from = (column - 1) * rows + std::uniform_int_distribution<int>(0, rows - 1)(random);
                }
                const std::string id = "p" + std::to_string(p) + "e" + std::to_string(edge++);
                xml += "        <md:edge md:id=\"" + id +
                       "\" md:prod=\"1\" md:cons=\"1\" md:delay=\"0\"><md:from md:unit=\"" + unitId(p, from) +
                       "\" md:con=\"sum\"/><md:to md:unit=\"" + unitId(p, k) + "\" md:con=\"" + input +
                       "\"/></md:edge>\n";
                nets += "          <md:net><md:edge md:edge=\"" + id + "\"/></md:net>\n";
            }
        }
        xml += "      </md:edges>\n    </md:sdf>\n";

        layouts += "      <md:sdf md:sdfmodel=\"" + page + "\" md:tab=\"" + std::to_string(p + 1) + "\"" +
                   (p == 0 ? " md:active=\"true\"" : "") +
                   " md:showData=\"false\" md:showToolTips=\"false\">\n        <md:sdfViewLayout md:data=\"\"/>\n"
                   "        <md:units>\n";
        for (int k = 0; k < program.units; ++k) {
            const int x = 30 + 150 * (k / rows) + 6 * std::uniform_int_distribution<int>(0, 6)(random);
            const int y = 30 + 120 * (k % rows) + 6 * std::uniform_int_distribution<int>(0, 4)(random);
            layouts += "          <md:unit md:x=\"" + std::to_string(x) + "\" md:y=\"" + std::to_string(y) +
                       "\" md:width=\"-1\" md:height=\"-1\" md:unit=\"" + unitId(p, k) +
                       "\" md:nameDisplay=\"visible\"/>\n";
        }
        layouts += "        </md:units>\n        <md:nets>\n" + nets + "        </md:nets>\n        <md:texts/>\n"
                   "      </md:sdf>\n";
    }
    xml += "  </md:sdfs>\n  <md:sfcs>\n    <md:sfc md:id=\"chart\" md:protected=\"0\">\n      <md:sfcSequence>\n";
    for (std::size_t p = 0; p < programs.size(); ++p) {
        const std::string n = std::to_string(p + 1);
        xml += "        <md:sfcSimple md:id=\"s" + n + "\" md:sdfModel=\"sdf_" + n + "\" md:name=\"Page" + n +
               "\">\n          <md:timeslice md:sec=\"0\" md:nsec=\"10000000\"/>\n        </md:sfcSimple>\n"
               "        <md:sfcTransition md:id=\"t" + n + "\" md:guard=\"1\"/>\n";
    }
    xml += "      </md:sfcSequence>\n    </md:sfc>\n  </md:sfcs>\n  <md:layout>\n    <md:sdfs>\n" + layouts +
           "    </md:sdfs>\n    <md:sfcs>\n      <md:sfc md:sfcmodel=\"chart\"/>\n    </md:sfcs>\n  </md:layout>\n"
           "</md:model>\n";
    return xml;
}

} // namespace bench
