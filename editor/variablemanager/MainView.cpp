/*
 * Builds the global-variable panel: a table view over a Model, edited through a TableDelegate,
 * with add, remove and help buttons below it. The panel never changes the project directly; the
 * buttons trigger the project's global-variable actions, and the table follows the model's own
 * slots. updateButtons alone decides which buttons are enabled and what the remove tool tip says.
 * It runs once at construction, after each button press, on table clicks, and on the project's
 * mode and variable-use signals.
 */
#include <editor/variablemanager/MainView.h>

#include <editor/HelpSystem.h>
#include <editor/project/Project.h>
#include <editor/variablemanager/Model.h>
#include <editor/variablemanager/TableDelegate.h>

#include <engine/model/GlobalVariable.h>
#include <engine/model/Project.h>

#include <orvek/qt/translation/Manager.h>

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace wirebench {
namespace variablemanager {

// The model and the delegate are parented to this widget and to the view, so Qt deletes them with
// it; the default destructor needs nothing more.
MainView::MainView(project::Project* project, QWidget* parent)
    : QWidget(parent), project_(project), model_(new Model(this, project)), view_(new QTableView(this)),
      addButton_(new QPushButton(this)), removeButton_(new QPushButton(this)), helpButton_(new QPushButton(this)) {
    helpButton_->setIcon(QIcon(QStringLiteral(":/wirebench_lib/icons/context_help16.png")));
    helpButton_->setFixedWidth(25);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(view_);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(addButton_);
    buttons->addWidget(removeButton_);
    buttons->addWidget(helpButton_);
    layout->addLayout(buttons);

    // The model is set first, so the header already has the model's columns when their resize
    // modes are set below.
    view_->setModel(model_);
    view_->verticalHeader()->hide();
    view_->setItemDelegate(new TableDelegate(view_, model_));
    view_->horizontalHeader()->setStretchLastSection(true);
    // Names and types take what they need, the values the rest: in a narrow panel (the chart page's) the values
    // stay in sight.
    view_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    view_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    view_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);

    connect(helpButton_, &QPushButton::clicked, this, &MainView::on_helpButton_clicked);
    connect(addButton_, &QPushButton::clicked, this, &MainView::on_addButton_clicked);
    connect(removeButton_, &QPushButton::clicked, this, &MainView::on_removeButton_clicked);
    connect(view_, &QTableView::clicked, this, &MainView::on_view_clicked);
    // A variable that becomes used or unused changes whether it may be removed, so the buttons are
    // re-evaluated on this signal as well.
    connect(project_, &project::Project::globalVariableRefsChanged, this, &MainView::updateButtons);
    connect(project_, &project::Project::modeChanged, this, &MainView::on_projectModeChanged);
    // Both calls run once here, so the buttons start in the project's current mode and show texts
    // before any change of language.
    updateButtons();
    connect(&orvek::qt::translation::Manager::singleton(), &orvek::qt::translation::Manager::languageChanged, this,
            &MainView::translate);
    translate();
}

MainView::~MainView() = default;

void MainView::translate() {
    model_->translate();
    addButton_->setText(tr("Add..."));
    removeButton_->setText(tr("Remove"));
    // The tool tip is non-empty only while updateButtons has put the in-use text there, so only
    // then is it replaced by the retranslated text.
    if (!removeButton_->toolTip().isEmpty())
        removeButton_->setToolTip(inUseText());
}

void MainView::on_projectModeChanged(project::Owner::Mode_t) { updateButtons(); }

void MainView::on_view_clicked(const QModelIndex&) { updateButtons(); }

void MainView::updateButtons() {
    // A remove button greyed out for a variable that is in use says why.
    removeButton_->setToolTip(QString());
    // In debug mode nothing may be added or removed, whatever row is current.
    if (project_->getMode() == project::Owner::Mode_Debug) {
        addButton_->setEnabled(false);
        removeButton_->setEnabled(false);
        return;
    }
    addButton_->setEnabled(true);
    const QModelIndex current = view_->currentIndex();
    if (!current.isValid() || model_->rowCount() == 0) {
        removeButton_->setEnabled(false);
        return;
    }
    const project::GlobalVariablePtr variable = model_->variable(current.row());
    if (variable) {
        const auto engineVariable = variable->lumgenVariable();
        // A variable with no engine variable counts as unused here; a used one keeps the button
        // off and says why in the tool tip.
        if (engineVariable && project_->lumgenProject()->isGlobalVariableReferenced(engineVariable)) {
            removeButton_->setEnabled(false);
            removeButton_->setToolTip(inUseText());
            return;
        }
    }
    removeButton_->setEnabled(static_cast<bool>(variable));
}

QString MainView::inUseText() { return tr("Variable can not be removed because it is used in at least one subprogram."); }

void MainView::on_addButton_clicked() {
    // The project's action does the adding; the buttons are checked again afterwards because the
    // table may have changed.
    project_->addGlobalVariableAction()->trigger();
    updateButtons();
}

void MainView::on_removeButton_clicked() {
    const QModelIndex current = view_->currentIndex();
    if (const project::GlobalVariablePtr variable = current.isValid() ? model_->variable(current.row()) : nullptr) {
        // The variable reaches the remove action as its data before the action is triggered; with
        // no valid current row nothing is triggered.
        project_->removeGlobalVariableAction()->setData(QVariant::fromValue(variable));
        project_->removeGlobalVariableAction()->trigger();
    }
    updateButtons();
}

void MainView::on_helpButton_clicked() {
    // Help opens only when the help system has an instance; otherwise the click does nothing.
    if (HelpSystem::_impl)
        HelpSystem::singleton().showHelp(QStringLiteral("global_variables"));
}

} // namespace variablemanager
} // namespace wirebench
