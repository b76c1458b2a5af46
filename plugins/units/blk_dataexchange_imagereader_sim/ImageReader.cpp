// The run-side library of the image reader unit: at the start of a run it lists the image files of the folder
// "directory" whose names begin with "prefix" (in name order) and writes the list to "files"; each cycle it shows
// one entry: the next one while "number" is negative, else entry "number" (once, until "number" changes). It
// writes the picture to "image" and the entry's position to "index". While "test" is true it draws a test image
// instead: three dots that move back and forth at three speeds as the entry number grows. An empty "directory" is
// the user's picture folder, a relative one lies below the project's folder. A folder that cannot be used is
// reported once per run, and the run goes on.

#include <fileunits/FileName.h>
#include <imagefiles/ImageFiles.h>

#include <unitframe/UnitPlugin.h>

#include <plugin/simulation/Unit.h>

#include <orvek/core/Color.h>
#include <orvek/core/StringList.h>
#include <orvek/core/image/Image.h>
#include <orvek/core/image/Painter.h>

#include <QDir>
#include <QImage>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace {

using orvek::core::Color;
using orvek::core::Variant;
using orvek::core::image::Image;

/// The formats Qt can write and the user's picture folder, as the library found them when it was loaded.
const QStringList formats = imagefiles::writableFormats();
const QString defaultFolder = imagefiles::pictureFolder();

/// Where a dot stands that has moved `distance` pixels: back and forth across 320 pixels.
int bounce(std::int64_t distance) {
    const int x = static_cast<int>(distance % 640);
    return x < 320 ? x : 640 - x;
}

/// The test image of entry n: white, with a red, a green and a blue dot of 50 pixels that move 2, 3 and 4 pixels
/// per entry.
Image testImage(int n) {
    Image image(320, 240, 3);
    orvek::core::image::Painter painter(image);
    painter.fill(Color::white);
    painter.setPen(Color::red, 50);
    painter.drawPoint(bounce(2 * std::int64_t(n)), 50, Color::null);
    painter.setPen(Color::green, 50);
    painter.drawPoint(bounce(3 * std::int64_t(n)), 100, Color::null);
    painter.setPen(Color::blue, 50);
    painter.drawPoint(bounce(4 * std::int64_t(n)), 150, Color::null);
    return image;
}

class ImageReader : public plugin::simulation::Unit {
public:
    explicit ImageReader(plugin::simulation::UnitDelegate& delegate)
        : Unit(delegate, plugin::simulation::UnitBehavior_EveryCycle) {}

    void start() override {
        problems_.reset();
        entry_ = -1;
        files_.clear();
        const std::string name = readInput("directory").toString();
        std::string problem;
        const std::filesystem::path folder = name.empty() ? std::filesystem::path(defaultFolder.toStdString())
                                                          : fileunits::resolve(name, problem);
        const QString prefix = QString::fromStdString(readInput("prefix").toString());
        if (folder.empty()) {
            problems_.report(problem.empty() ? std::string("the user has no picture folder.") : problem);
        } else {
            directory_ = QDir(QString::fromStdString(folder.string()));
            if (directory_.exists()) {
                QStringList patterns;
                for (const QString& format : formats)
                    patterns.append(prefix + "*." + format);
                directory_.setNameFilters(patterns);
                directory_.setFilter(QDir::Files);
                directory_.setSorting(QDir::Name);
                files_ = directory_.entryList();
            } else {
                problems_.report("the folder " + fileunits::quoted(folder) + " does not exist.");
            }
        }
        orvek::core::StringList names;
        for (const QString& file : files_)
            names.append(file.toStdString());
        writeOutput("files", Variant(names));
        writeStateVariable("running", Variant(true));
    }

    void step() override {
        const int number = readInput("number").toInt();
        if (number < 0)
            ++entry_;
        else if (number == entry_)
            return;
        else
            entry_ = number;

        if (readInput("test").toBool()) {
            writeOutput("image", Variant(testImage(entry_)));
            return;
        }
        Image image;
        if (!files_.isEmpty()) {
            entry_ %= files_.size();
            image = imagefiles::fromQImage(QImage(directory_.absolutePath() + QDir::separator() + files_.at(entry_)));
        }
        if (!image.isEmpty())
            writeOutput("image", Variant(image));
        writeOutput("index", Variant(entry_));
    }

    void stop() override { writeStateVariable("running", Variant(false)); }

private:
    QDir directory_;
    QStringList files_;
    int entry_ = -1;
    fileunits::Problems problems_{"Image reader"};
};

struct PluginSimulationInterface : unitframe::UnitPlugin {
    PluginSimulationInterface()
        : UnitPlugin("Image Reader", {{"Orvek GmbH Image Reader", unitframe::make<ImageReader>}}) {}
};

} // namespace

PLUGIN_SIMULATION_INTERFACE(PluginSimulationInterface)
