/*
 * Builds the sequence chart page and its tool bar. The constructor makes the seven insert actions
 * in the order of insertIcons and connects each to the slot of the same index in insertSlots; that
 * index is also the scene's action type. The scene's selection decides which of them are enabled,
 * and each handles its insertion by calling the scene. Removal gathers the subprograms of the
 * steps that will go before removing, then asks the engine which of them have no step left.
 * Protection changes and each showing reset the global edit actions, the tool bar and the variable
 * table.
 */
#include <editor/views/ProgramPages.h>

#include <editor/Actions.h>
#include <editor/project/Manager.h>
#include <editor/project/Project.h>
#include <editor/sfc/model/Model.h>
#include <editor/sfc/model/ModelItem.h>
#include <editor/sfc/schematic/Model.h>
#include <editor/sfc/schematic/View.h>
#include <editor/variablemanager/MainView.h>
#include <editor/views/View.h>

#include <engine/model/Project.h>
#include <engine/sdf/Model.h>
#include <engine/sfc/SFCSimple.h>

#include <orvek/qt/translation/Manager.h>

#include <QAction>
#include <QIcon>
#include <QShowEvent>
#include <QSplitter>

#include <algorithm>
#include <vector>

namespace wirebench {
namespace project {

namespace {

/// The pictures of the seven insert commands, by action type.
const char* const insertIcons[] = {
    ":/wirebench_lib/icons/step_transition_before.png", ":/wirebench_lib/icons/step_transition_after.png",
    ":/wirebench_lib/icons/alternativebranch_left.png", ":/wirebench_lib/icons/alternativebranch_right.png",
    ":/wirebench_lib/icons/parallelbranch_left.png",    ":/wirebench_lib/icons/parallelbranch_right.png",
    ":/wirebench_lib/icons/jump_after.png"};

} // namespace

// ---- SFCView ----

SFCView::SFCView(View* view, const std::shared_ptr<sfc::model::Model>& model)
    : TabView(view), model_(model), name_(tr("Unnamed")) {
    setObjectName(QStringLiteral("SFCView"));
    // Ordered like insertIcons and the scene's action types; the connecting loop below picks a
    // slot by the action's index.
    void (SFCView::*const insertSlots[])() = {
        &SFCView::on_stepTransitionBefore_triggered,  &SFCView::on_stepTransitionAfter_triggered,
        &SFCView::on_alternativeBranchLeft_triggered, &SFCView::on_alternativeBranchRight_triggered,
        &SFCView::on_parallelBranchLeft_triggered,    &SFCView::on_parallelBranchRight_triggered,
        &SFCView::on_jumpAfter_triggered};
    for (const char* icon : insertIcons)
        insertActions_.append(new QAction(QIcon(QString::fromLatin1(icon)), QString(), this));
    // The commands stay disabled until the scene's selection first changes and on_selectionChanged
    // enables what it allows.
    disableAll();

    // Made after the actions, since the tool bar takes the page's insert actions when it is built.
    toolBar_ = new SFCToolBar(this);
    addToolBar(Qt::LeftToolBarArea, toolBar_);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setHandleWidth(1);
    setCentralWidget(splitter);

    scene_ = sfc::schematic::Model::create(model_);
    connect(scene_.get(), &QGraphicsScene::selectionChanged, this, &SFCView::on_selectionChanged);
    graphicsView_ = new sfc::schematic::View(scene_, splitter);
    graphicsView_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    policy.setHorizontalStretch(5);
    graphicsView_->setSizePolicy(policy);
    splitter->addWidget(graphicsView_);

    variableTable_ = new variablemanager::MainView(model_->project(), this);
    splitter->addWidget(variableTable_);

    Actions& actions = Actions::singleton();
    // A lambda, because triggered passes its checked state, which would otherwise arrive as
    // wholeBranch.
    connect(actions.removeAction, &QAction::triggered, this, [this] { on_removeAction_triggered(false); });
    connect(actions.removeBranchAction, &QAction::triggered, this, &SFCView::on_removeBranchAction_triggered);
    for (int type = 0; type < insertActions_.size(); ++type)
        connect(insertActions_.at(type), &QAction::triggered, this, insertSlots[type]);
    connect(model_.get(), &sfc::model::Model::dataChanged, this, &SFCView::on_model_dataChanged);
    // Takes the magnifier state that is current when the page is made.
    setMagnifierEnabled(actions.magnifierAction->isChecked());
    connect(&orvek::qt::translation::Manager::singleton(), &orvek::qt::translation::Manager::languageChanged, this,
            &SFCView::translate);
    // Sets the first texts; later language changes call translate again.
    translate();
}

SFCView::~SFCView() {
    // The graphics view keeps the scene until the page's children go, after this page is half gone: a selected item
    // that leaves the scene then must not reach on_selectionChanged.
    disconnect(scene_.get(), nullptr, this, nullptr);
    disconnect(model_.get(), nullptr, this, nullptr);
    // The scene goes with its member before the base class deletes the view, so the view must let
    // go of it here.
    graphicsView_->setScene(nullptr);
    // Deleted here, before the base class deletes the tool bar that shows them.
    qDeleteAll(insertActions_);
}

void SFCView::translate() {
    // Ordered by action type, like insertIcons.
    const QString texts[] = {tr("Insert step/transition (before)."),   tr("Insert step/transition (after)."),
                             tr("Insert alternative branch (left)."),  tr("Insert alternative branch (right)."),
                             tr("Insert parallel branch (left)."),     tr("Insert parallel branch (right)."),
                             tr("Insert jump (at the end of branch).")};
    for (int type = 0; type < insertActions_.size(); ++type)
        insertActions_.at(type)->setText(texts[type]);
}

void SFCView::setFocus() { scene_->setFocus(Qt::OtherFocusReason); }

bool SFCView::isActive() const {
    return view() && view()->isActive(model_.get()) && model_->project() == Manager::singleton().activeProject();
}

// ---- the insert commands ----

void SFCView::disableAll() {
    for (QAction* action : insertActions_)
        action->setEnabled(false);
}

void SFCView::on_selectionChanged() {
    disableAll();
    // Types outside 0 to 6 are ignored; for example, possible actions {0, 6} enable only "before"
    // and the jump.
    for (const sfc::schematic::Model::ActionType type : scene_->possibleActions())
        if (type >= 0 && type < insertActions_.size())
            insertActions_.at(type)->setEnabled(true);
}

void SFCView::on_stepTransitionBefore_triggered() { scene_->insertStepTransitionBefore(); }

void SFCView::on_stepTransitionAfter_triggered() { scene_->insertStepTransitionAfter(); }

void SFCView::on_alternativeBranchLeft_triggered() { scene_->insertAlternativeBranchLeft(); }

void SFCView::on_alternativeBranchRight_triggered() { scene_->insertAlternativeBranchRight(); }

void SFCView::on_parallelBranchLeft_triggered() { scene_->insertParallelBranchLeft(); }

void SFCView::on_parallelBranchRight_triggered() { scene_->insertParallelBranchRight(); }

void SFCView::on_jumpAfter_triggered() { scene_->insertJumpAfter(); }

// ---- removal ----

void SFCView::on_removeAction_triggered(bool wholeBranch) {
    if (!isActive())
        return;
    // The subprograms of the steps that go, each once, in the order of the steps.
    std::vector<std::shared_ptr<lumgen::sdf::Model>> programs;
    sfc::schematic::Model::Ids steps;
    // Gathered before remove, while the step items still exist in the model.
    if (scene_->willRemoveStepItems(&steps, wholeBranch))
        for (const sfc::model::ModelIndex id : steps) {
            const sfc::model::ModelItemPtr item = model_->item(id);
            // A missing item or a step that is not a simple step yields no subprogram and is
            // skipped.
            const auto step = item ? std::dynamic_pointer_cast<lumgen::sfc::SFCSimple>(item->sfcItem()) : nullptr;
            const auto program = step ? step->getSDFModel() : nullptr;
            // Each subprogram is kept once, in the order its first step appears.
            if (program && std::find(programs.begin(), programs.end(), program) == programs.end())
                programs.push_back(program);
        }
    scene_->remove(wholeBranch);
    const auto& engine = model_->project()->lumgenProject();
    // Only subprograms that no remaining step uses are announced: if steps A and B both use
    // program P and only A goes, getSFCSimples(P) is not empty and nothing is emitted.
    for (const auto& program : programs)
        if (engine->getSFCSimples(program).empty())
            emit raiseSDFView(program, false);
}

void SFCView::on_removeBranchAction_triggered() {
    if (isActive())
        on_removeAction_triggered(true);
}

// ---- protection and showing ----

void SFCView::on_model_dataChanged(sfc::model::ModelIndex, sfc::model::DataRole role) {
    // Only protection changes concern the page; other roles are ignored.
    if (role != sfc::model::ProtectionRole)
        return;
    graphicsView_->updateAppearance();
    updateActions();
}

void SFCView::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    updateActions();
}

void SFCView::updateActions() {
    Actions& actions = Actions::singleton();
    // Fit is disabled on every update of this page, protected or not.
    actions.fitAction->setEnabled(false);
    // The protection is read from the scene, so the actions, tool bar and variable table all
    // follow the same test.
    const bool enabled = !scene_->isProtected();
    for (QAction* action : {actions.pasteAction, actions.cutAction, actions.copyGlobalAction, actions.removeAction,
                            actions.selectAllGlobalAction, actions.clearSelectionGlobalAction})
        action->setEnabled(enabled);
    toolBar_->setEnabled(enabled);
    variableTable_->setEnabled(enabled);
}

void SFCView::setMagnifierEnabled(bool enabled) {
    setMagnifierCursor(graphicsView_, enabled);
}

void SFCView::zoomIn() { graphicsView_->zoomIn(); }

void SFCView::zoomOut() { graphicsView_->zoomOut(); }

// ---- SFCToolBar ----

SFCToolBar::SFCToolBar(SFCView* page) : QToolBar(page) {
    setObjectName(QStringLiteral("SFCToolBar"));
    setMovable(false);
    // The bar holds the page's own action objects, so enabling one on the page also enables its
    // button.
    addActions(page->insertActions());
    connect(&orvek::qt::translation::Manager::singleton(), &orvek::qt::translation::Manager::languageChanged, this,
            &SFCToolBar::translate);
    translate();
}

SFCToolBar::~SFCToolBar() = default;

// Called again on each language change, so the title follows the current language.
void SFCToolBar::translate() { setWindowTitle(tr("Main program tools")); }

} // namespace project
} // namespace wirebench
