#pragma once

#include <QObject>

class QAction;
class QActionGroup;

namespace vanview {

/// The GUI program's own process-wide actions: the tool bar's visibility, and the three robot tasks
/// (upload the current project, update the robot's software, start the FTP client). The two checkable
/// task actions exclude each other (their action group); switching back to the program view unchecks
/// both. Nothing here connects the task actions: the robot task pages do.
///
/// Threads: GUI thread only.
class Actions : public QObject {
    Q_OBJECT

public:
    /// The one object, made on first use and kept until the process ends.
    static Actions& singleton();
    ~Actions() override;

    QActionGroup* group;      ///< exclusive; holds the three task actions
    QAction* showToolbar;     ///< checkable, "Toolbar"; not in the group
    QAction* uploadCurProj;   ///< checkable, "Upload project"
    QAction* updateVantro;    ///< checkable, "Software update"
    QAction* startFilezilla;  ///< "Filezilla FTP Client"

public slots:
    /// Sets the texts and tool tips in the current language.
    void translate();

private:
    Actions();
};

} // namespace vanview
