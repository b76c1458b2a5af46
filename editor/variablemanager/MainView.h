#pragma once

#include <editor/project/Owner.h>

#include <QModelIndex>
#include <QWidget>

class QPushButton;
class QTableView;

namespace wirebench {
namespace project {
class Project;
} // namespace project

namespace variablemanager {

class Model;

/// The variable manager as the chart page shows it: the table of the project's global variables (Model,
/// edited through TableDelegate) above the buttons "Add...", "Remove" and the context help.
///
/// Adding and removing go through the project's global-variable actions: "Add..." triggers the add
/// action (the project asks for name and type and pushes the command), "Remove" hands the current row's
/// variable to the remove action (the project refuses a variable that a program uses, with a message).
/// The help button opens the help topic "global_variables".
///
/// Buttons (updateButtons): in mode 0 both are disabled; otherwise "Add..." is enabled, and "Remove"
/// exactly when the current row has a variable that no program uses. The buttons follow clicks in the
/// table, changes of mode and of the variables' uses, and the two buttons themselves; moving the
/// current cell with the keyboard does not update them.
///
/// Threads: GUI thread only.
class MainView : public QWidget {
    Q_OBJECT

public:
    /// The manager of the project's variables (the project is not owned and must outlive the view).
    MainView(project::Project* project, QWidget* parent);
    ~MainView() override;

    Model* model() const { return model_; }
    QTableView* view() const { return view_; }
    QPushButton* addButton() const { return addButton_; }
    QPushButton* removeButton() const { return removeButton_; }
    QPushButton* helpButton() const { return helpButton_; }

public slots:
    void on_projectModeChanged(wirebench::project::Owner::Mode_t mode);
    void on_addButton_clicked();
    void on_removeButton_clicked();
    void on_helpButton_clicked();
    void on_view_clicked(const QModelIndex& index);
    void updateButtons();
    /// Sets the header and button texts in the current language.
    void translate();

private:
    /// The remove button's tool tip while the current variable is in use and cannot be removed.
    static QString inUseText();

    project::Project* project_;
    Model* model_;
    QTableView* view_;
    QPushButton* addButton_;
    QPushButton* removeButton_;
    QPushButton* helpButton_;
};

} // namespace variablemanager
} // namespace wirebench
