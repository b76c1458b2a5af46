#pragma once

#include <QString>

#include <memory>

class QGraphicsScene;
class QWidget;

namespace wirebench {
namespace project {

class Project;

/// Program and project export: what a page of the project's view shows, written as a picture, as PDF or as
/// PostScript. Every export draws at 110 scene units per inch; the chosen resolution changes only the density of
/// the output, not its printed size. The PDF and PostScript exports ask their options first
/// (exportdialogs::PdfPsExportDialog); a name ending in ".ps" (in this case) gives PostScript, converted from PDF by
/// ghostscript ("gs"), any other name PDF. The file is written under a temporary name beside it and renamed into
/// place once it is whole, so a failed export leaves a previous file as it was.
///
/// Problems are shown in message boxes parented to `parent`: an empty program ("Empty program"), a picture that
/// cannot be written, a printer that fails and a failed conversion ("Error"). Cancelling a dialog writes nothing.
/// The scenes keep everything but their selection and focus, which are cleared.
///
/// Threads: GUI thread; an export blocks it while it draws.

/// Writes the scene's drawing as a picture in the format of the file name's suffix, after the picture's options
/// (orvek::qt::exportdialogs::ImgExportDialog). True when the file was written.
bool exportProgramToImage(QGraphicsScene* scene, const QString& fileName, QWidget* parent);

/// Writes the scene's drawing as one page of PDF or PostScript, after the options for a program export ("Adjusted"
/// gives a page exactly as large as the program). A program that does not fit its paper is turned to landscape
/// when it is wider than tall, and scaled down to fill the page when it fits neither way. True when the file was
/// written.
bool exportProgramToPdfPs(QGraphicsScene* scene, const QString& fileName, QWidget* parent);

/// Writes the whole project as PDF or PostScript, one page each with its name under the drawing: first the chart,
/// then every subprogram whose diagram has something to draw, in ascending order of name. Each drawing fills its
/// page above the caption, keeping its shape, in the page's middle; a drawing wider than tall is printed on a page
/// turned to landscape. The subprograms are drawn from scenes made for the export from their diagram models, so no
/// tab is opened or closed; the project's layout-modified flag is as before afterwards. True when the file was
/// written.
bool exportProjectToPdfPs(Project& project, const QString& fileName, QWidget* parent);

/// The scene that draws the project's chart for its page; null while the chart has no scene of its own, and then
/// the project export has no chart page. (ExportChart.cpp)
std::shared_ptr<QGraphicsScene> chartExportScene(Project& project);

} // namespace project
} // namespace wirebench
