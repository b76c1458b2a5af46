/*
 * Looks up a helper program in the running executable's directory and starts it detached. A
 * missing program or a failed start is reported to the user in a warning box over the widget.
 */
#include <vision/ui/HelperProgram.h>

#include <orvek/qt/MessageBox.h>
#include <orvek/qt/Process.h>
#include <plugin/gui/PluginWidget.h>

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>

namespace vision {
namespace ui {

bool startHelperProgram(plugin::gui::PluginWidget& widget, const QString& name) {
    const QString directory = QCoreApplication::applicationDirPath();
    const QString path = directory + QLatin1Char('/') + name;
    qDebug() << "Starting" << path;
    QString problem;
    // A directory or a non-executable file of that name also counts as not installed, so
    // startDetached is only tried on a runnable file.
    if (!QFileInfo(path).isFile() || !QFileInfo(path).isExecutable())
        problem = widget.trans(QStringLiteral("The program \"%1\" is not installed."));
    else if (!orvek::qt::startDetached(path, QStringList(), directory))
        problem = widget.trans(QStringLiteral("The program \"%1\" could not be started."));
    if (problem.isEmpty())
        return true;
    // The %1 in the translated text is filled after translation, with the path in the platform's
    // native separators.
    orvek::qt::MessageBox::warning(&widget, widget.trans(QStringLiteral("Error")),
                                   problem.arg(QDir::toNativeSeparators(path)));
    return false;
}

} // namespace ui
} // namespace vision
