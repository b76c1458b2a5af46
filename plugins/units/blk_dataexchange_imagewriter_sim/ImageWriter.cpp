// The run-side library of the image writer unit: each step with "enable" true saves the input "image" in the
// folder "directory" as prefix, "_", the counter padded with '0' to "numzeros" digits, "." and the format's name
// (cam_0000.png, cam_0001.png, ...), and counts the attempt in "step". An empty "directory" is the user's picture
// folder, a relative one lies below the project's folder; a folder that does not exist is never made, and the
// steps do nothing then. Each file is written to a new file beside it that then takes its name, so no half-written
// picture is left under it. A folder or file that cannot be used is reported once per run, and the run goes on.

#include <fileunits/FileName.h>
#include <imagefiles/ImageFiles.h>

#include <unitframe/UnitPlugin.h>

#include <plugin/simulation/Unit.h>

#include <orvek/core/image/Image.h>

#include <QDir>
#include <QImageWriter>
#include <QSaveFile>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace {

using orvek::core::Variant;

/// The formats Qt can write and the user's picture folder, as the library found them when it was loaded.
const QStringList formats = imagefiles::writableFormats();
const QString defaultFolder = imagefiles::pictureFolder();

/// Saves the picture under the name in the format, through a new file beside it; false when that fails.
bool save(const QImage& picture, const QString& name, const QString& format) {
    QSaveFile file(name);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, format.toLatin1());
    if (!writer.write(picture)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

class ImageWriter : public plugin::simulation::Unit {
public:
    explicit ImageWriter(plugin::simulation::UnitDelegate& delegate)
        : Unit(delegate, plugin::simulation::UnitBehavior_OnInputChange) {}

    void start() override {
        problems_.reset();
        const std::string name = readInput("directory").toString();
        std::string problem;
        const std::filesystem::path folder = name.empty() ? std::filesystem::path(defaultFolder.toStdString())
                                                          : fileunits::resolve(name, problem);
        if (folder.empty()) {
            problems_.report(problem.empty() ? std::string("the user has no picture folder.") : problem);
            directory_ = QDir();
            hasDirectory_ = false;
        } else {
            directory_ = QDir(QString::fromStdString(folder.string()));
            hasDirectory_ = true;
        }
        prefix_ = QString::fromStdString(readInput("prefix").toString());
        digits_ = readInput("numzeros").toInt();
        const int format = readInput("format").toInt();
        suffix_ = format < 0 || format >= formats.size() ? QStringLiteral("bmp") : formats.at(format);
        counter_ = 0;
        writeStateVariable("running", Variant(true));
    }

    void step() override {
        if (!readInput("enable").toBool())
            return;
        if (!hasDirectory_ || !directory_.exists()) {
            if (hasDirectory_)
                problems_.report("the folder " + quote(directory_.absolutePath()) + " does not exist.");
            return;
        }
        const QImage picture = imagefiles::toQImage(readInput("image").value<orvek::core::image::Image>());
        const QString name = directory_.absolutePath() + '/' + prefix_ + '_' +
                             QString("%1").arg(counter_, digits_, 10, QChar('0')) + '.' + suffix_;
        if (!save(picture, name, suffix_))
            problems_.report("cannot save images as " + suffix_.toStdString() + " in the folder " +
                             quote(directory_.absolutePath()) + ".");
        ++counter_;
        writeStateVariable("step", Variant(counter_));
    }

    void stop() override { writeStateVariable("running", Variant(false)); }

private:
    static std::string quote(const QString& path) { return '"' + path.toStdString() + '"'; }

    QDir directory_;
    bool hasDirectory_ = false;
    QString prefix_;
    QString suffix_;
    int digits_ = 0;
    std::uint32_t counter_ = 0;
    fileunits::Problems problems_{"Image writer"};
};

struct PluginSimulationInterface : unitframe::UnitPlugin {
    PluginSimulationInterface()
        : UnitPlugin("Image Writer", {{"Orvek GmbH Image Writer", unitframe::make<ImageWriter>}}) {}
};

} // namespace

PLUGIN_SIMULATION_INTERFACE(PluginSimulationInterface)
