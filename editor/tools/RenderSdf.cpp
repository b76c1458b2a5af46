// wb_render_sdf <project file> <program> <out.png> [--routes FILE]: opens a project file with its editor layout the
// way the editor opens it, shows the named data-flow program in the diagram scene, routes its lines and writes the
// picture of the diagram (its units, lines and texts with a margin, at scale 1, on white) as PNG; with --routes
// also the scene point at the picture's top-left pixel and every line's route, one line of text each, sorted:
//
//   origin: x,y
//   <source unit>.<connector> -> <destination unit>.<connector>: x,y x,y ...
//
// The data directories come from "vanview2.ini" as for the system's other programs; run from the build tree the
// program works in the data directory beside it. The settings go to a temporary folder, never the user's.
// Messages go to standard error. Exit codes: 0 written, 1 a wrong command line, 2 the project could not be loaded
// or has no program of that name, 3 the picture or the routes could not be written.

#include <startup/Startup.h>

#include <editor/EditorStartup.h>
#include <editor/project/Manager.h>
#include <editor/project/Project.h>
#include <editor/project/Texts.h>
#include <editor/sdf/model/Model.h>
#include <editor/sdf/schematic/LineItem.h>
#include <editor/sdf/schematic/Model.h>

#include <engine/sdf/Model.h>

#include <lumutil/Log.h>
#include <lumutil/PluginLoader.h>
#include <orvek/cv/Init.h>
#include <orvek/qt/MessageBox.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSaveFile>
#include <QSettings>
#include <QTemporaryDir>

#include <iostream>

namespace {

using namespace wirebench::sdf;

const char* usage = "Usage: wb_render_sdf <project file> <program> <out.png> [--routes FILE]";

/// "x,y" of the point.
QString pointText(const QPointF& point) {
    return QString::number(point.x(), 'g', 10) + "," + QString::number(point.y(), 'g', 10);
}

/// "<unit>.<connector>" of a connector index, or "?" where the model names nothing.
QString connectorName(const schematic::Model& scene, const model::ModelIndex& connector) {
    const model::ModelIndex unit = model::toModelIndex(scene.data(connector, model::OwnerUnitRole));
    return scene.data(unit, model::NameRole).toString() + "." + scene.data(connector, model::NameRole).toString();
}

/// Every routed line of the scene as a text line, sorted.
QStringList routesOf(const schematic::Model& scene) {
    QStringList lines;
    for (schematic::ModelItem* node : scene.linesNode()->childNodes()) {
        const auto* line = static_cast<schematic::LineItem*>(node);
        QStringList points;
        for (const QPointF& point : line->polygon())
            points << pointText(point);
        const model::ModelIndex from = model::toModelIndex(scene.data(line->index(), model::LineStartRole));
        const model::ModelIndex to = model::toModelIndex(scene.data(line->index(), model::LineEndRole));
        lines << connectorName(scene, from) + " -> " + connectorName(scene, to) + ": " + points.join(' ');
    }
    lines.sort();
    return lines;
}

/// The area of the picture: the diagram's items with a margin of 12 around them, on whole pixels.
QRectF pictureArea(const schematic::Model& scene) {
    return scene.itemsBoundingRect().adjusted(-12, -12, 12, 12).toAlignedRect();
}

/// The picture of the diagram's area, which it gives. A unit block places its name and device labels as it paints,
/// so the diagram is painted once before its area is measured.
QImage pictureOf(schematic::Model& scene, QRectF& area) {
    {
        QImage sketch(QSize(64, 64), QImage::Format_ARGB32);
        QPainter painter(&sketch);
        scene.render(&painter, QRectF(0, 0, 64, 64), scene.itemsBoundingRect());
    }
    area = pictureArea(scene);
    QImage image(area.size().toSize().expandedTo(QSize(1, 1)), QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    scene.render(&painter, QRectF(QPointF(0, 0), area.size()), area);
    return image;
}

int render(const QString& projectFile, const QString& programName, const QString& pictureFile,
           const QString& routesFile) {
    if (!QFileInfo(projectFile).isFile()) {
        std::cerr << "wb_render_sdf: the project file " << projectFile.toStdString() << " does not exist" << std::endl;
        return 2;
    }
    wirebench::project::Project* project =
        wirebench::project::Manager::singleton().createProjectFromFile(QFileInfo(projectFile));
    if (!project) {
        std::cerr << "wb_render_sdf: the project file " << projectFile.toStdString() << " could not be loaded"
                  << std::endl;
        return 2;
    }
    std::shared_ptr<model::Model> diagram;
    QStringList names;
    for (const auto& candidate : project->sdfModels()) {
        const QString name = wirebench::project::toQString(candidate->engine()->getName());
        names << '"' + name + '"';
        if (name == programName && !diagram)
            diagram = candidate;
    }
    if (!diagram) {
        std::cerr << "wb_render_sdf: the project has no program \"" << programName.toStdString()
                  << "\"; its programs are " << (names.isEmpty() ? QString("none") : names.join(", ")).toStdString()
                  << std::endl;
        delete project;
        return 2;
    }
    int status = 0;
    {
        const std::shared_ptr<schematic::Model> scene = schematic::Model::create(diagram);
        QRectF area;
        const QImage image = pictureOf(*scene, area);
        QSaveFile picture(pictureFile);
        if (!picture.open(QIODevice::WriteOnly) || !image.save(&picture, "PNG") || !picture.commit()) {
            std::cerr << "wb_render_sdf: the picture " << pictureFile.toStdString() << " could not be written"
                      << std::endl;
            status = 3;
        }
        if (status == 0 && !routesFile.isEmpty()) {
            QSaveFile routes(routesFile);
            const QByteArray text =
                ("origin: " + pointText(area.topLeft()) + "\n" + routesOf(*scene).join('\n')).toUtf8() +
                '\n';
            if (!routes.open(QIODevice::WriteOnly) || routes.write(text) != text.size() || !routes.commit()) {
                std::cerr << "wb_render_sdf: the routes " << routesFile.toStdString() << " could not be written"
                          << std::endl;
                status = 3;
            }
        }
    }
    delete project;
    return status;
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The settings the editor library writes while it starts stay in a folder of this run.
    QTemporaryDir settings;
    for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
        QSettings::setPath(QSettings::IniFormat, scope, settings.path());
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QApplication application(argc, argv);
    QApplication::setOrganizationName("Orvek GmbH");
    QApplication::setApplicationName("wb_render_sdf");

    const QStringList arguments = QApplication::arguments().mid(1);
    QString routesFile;
    QStringList positional;
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--routes" && i + 1 < arguments.size())
            routesFile = arguments[++i];
        else if (arguments[i].startsWith("--"))
            positional << QString() << QString() << QString() << QString(); // refused below
        else
            positional << arguments[i];
    }
    if (positional.size() != 3 || !settings.isValid()) {
        std::cerr << usage << std::endl;
        return 1;
    }
    // The paths are meant from where the program was started.
    const QString projectFile = QFileInfo(positional[0]).absoluteFilePath();
    const QString pictureFile = QFileInfo(positional[2]).absoluteFilePath();
    if (!routesFile.isEmpty())
        routesFile = QFileInfo(routesFile).absoluteFilePath();
    lumlab::startup::chooseWorkingDirectory();

    orvek::qt::MessageBox::setHandler([](const orvek::qt::MessageBox::Request& request) {
        std::cerr << request.title.toStdString() << ": " << request.text.toStdString() << std::endl;
        return orvek::qt::MessageBox::defaultAnswer(request);
    });
    wirebench::readIni("vanview2.ini");
    util::PluginLoader::singleton().addGlobalSearchPath(
        QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
    wirebench::singletons_init(nullptr, 4);
    lumutil::Log::singleton().registerReceiver(
        [](lumutil::Log::LogMessageVerbosity, const std::string& message) { std::cerr << message << std::flush; },
        lumutil::Log::Warning);
    orvek::cv::init();
    wirebench::loadSystem(4);

    const int status = render(projectFile, positional[1], pictureFile, routesFile);
    wirebench::singletons_done();
    return status;
}
