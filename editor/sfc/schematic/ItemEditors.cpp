/*
 * In-place editors of the chart's graphics items. Each editor takes its first text from a data
 * role of the scene. On commit it pushes a SetData command through pushData, which drops the
 * command when the chart model no longer shows the item. The two combo-box editors fill their
 * lists through fillOrdered. Their mouse presses fall back to plain text handling in debug mode,
 * so the list does not open there.
 */
#include <editor/sfc/schematic/ItemEditors.h>

#include <editor/project/Project.h>
#include <editor/sdf/model/Model.h>
#include <editor/sfc/model/Model.h>
#include <editor/sfc/model/StepItems.h>
#include <editor/sfc/model/actions/SetData.h>
#include <editor/sfc/schematic/Items.h>
#include <editor/sfc/schematic/Model.h>

#include <engine/model/Project.h>
#include <engine/sdf/Model.h>
#include <engine/sfc/SFCSimple.h>

#include <QComboBox>
#include <QFocusEvent>
#include <QFont>
#include <QGraphicsSceneMouseEvent>
#include <QIcon>

#include <algorithm>
#include <map>

namespace wirebench {
namespace sfc {
namespace schematic {

namespace {

/// The project that holds the scene's chart; null without one.
project::Project* projectOf(const Model& scene) { return scene.model()->project(); }

/// Pushes a SetData command for the chart item of the id on the scene's chart model; nothing when the model
/// no longer shows the item.
void pushData(Model& scene, model::ModelIndex id, const QVariant& value, model::DataRole role, const QString& text) {
    // The item is looked up anew on every commit; a null result means the command is never pushed.
    const model::ModelItemPtr item = scene.model()->item(id);
    if (item)
        scene.model()->push(new model::actions::SetData(scene.model().get(), item, value, role, text));
}

/// Fills the combo box with the names ordered by their lower-case form (names equal but for case all kept,
/// the later listed first); gives the length of the longest name.
int fillOrdered(QComboBox& comboBox, const QStringList& names) {
    // Keys are lower-case and emplace_hint at lower_bound inserts before equal keys: "Step" then
    // "step" both key "step", and the later "step" lands first.
    std::multimap<QString, QString> ordered;
    for (const QString& name : names)
        ordered.emplace_hint(ordered.lower_bound(name.toLower()), name.toLower(), name);
    int longest = 0;
    for (const auto& entry : ordered) {
        comboBox.addItem(entry.second);
        // Counts QString size in UTF-16 units; callers use it as the combo box's minimum contents
        // length.
        longest = std::max(longest, static_cast<int>(entry.second.size()));
    }
    return longest;
}

} // namespace

bool isDebugMode(const Model& scene) {
    const project::Project* project = projectOf(scene);
    // Without a project this is false, so the editors behave as outside debug mode.
    return project && project->getMode() == project::Owner::Mode_Debug;
}

// ---- step name ----

StepItemEditor::StepItemEditor(Model* scene, StepItem* item)
    : LineEdit(item, scene->data(item->id(), model::NameRole).toString()), scene_(scene), item_(item) {
    QFont bold;
    bold.setWeight(75);
    setFont(bold);
}

void StepItemEditor::commit() {
    pushData(*scene_, item_->id(), QVariant(text()), model::NameRole, tr("Set step name to \"%1\"").arg(text()));
}

// The event is ignored; the step item is asked to raise its subprogram's view.
void StepItemEditor::mouseDoubleClickEvent(QGraphicsSceneMouseEvent*) { item_->emit_raiseSDFView(); }

// ---- transition condition ----

TransitionItemEditor::TransitionItemEditor(Model* scene, TransitionItem* item)
    : LineEdit(item, scene->data(item->id(), model::ConditionRole).toString()), scene_(scene), item_(item),
      reparenting_(false) {
    // Without a project there is no connection, so the interaction flags are never changed here.
    if (project::Project* project = projectOf(*scene))
        connect(project, &project::Project::modeChanged, this, &TransitionItemEditor::on_project_modeChanged);
}

void TransitionItemEditor::on_project_modeChanged(project::Owner::Mode_t mode) {
    // In debug mode the condition cannot be typed into or selected.
    setTextInteractionFlags(mode != project::Owner::Mode_Debug ? Qt::TextEditorInteraction : Qt::NoTextInteraction);
}

void TransitionItemEditor::focusInEvent(QFocusEvent* event) {
    // Ignores a focus-in that arrives while the editor itself is being moved between parents.
    if (reparenting_)
        return;
    // While edited the condition lies above every item of the chart.
    savedPosition_ = pos();
    const QPointF at = scenePos();
    reparenting_ = true;
    setParentItem(nullptr);
    setPos(at);
    reparenting_ = false;
    LineEdit::focusInEvent(event);
}

void TransitionItemEditor::focusOutEvent(QFocusEvent* event) {
    // The guard stays set until after the base handler, so any focus-in raised while reattaching
    // is ignored.
    reparenting_ = true;
    setParentItem(item_);
    setPos(savedPosition_);
    LineEdit::focusOutEvent(event);
    reparenting_ = false;
}

void TransitionItemEditor::commit() {
    pushData(*scene_, item_->id(), QVariant(text()), model::ConditionRole,
             tr("Set transition condition to \"%1\"").arg(text()));
}

// ---- jump destination ----

JumpItemEditor::JumpItemEditor(Model* scene, JumpItem* item)
    : ComboBox(item, scene->data(item->id(), model::JumpDestinationRole).toString(), false), scene_(scene),
      item_(item) {}

void JumpItemEditor::populate() {
    comboBox()->clear();
    // The destinations come from the chart model through the scene, fresh each time the list is
    // built.
    const QStringList names = scene_->data(item_->id(), model::JumpDestinationsRole).toStringList();
    comboBox()->setMinimumContentsLength(fillOrdered(*comboBox(), names));
}

bool JumpItemEditor::isAcceptable() {
    // The combo's current text is compared, not text(); "TERMINATE" is accepted without asking the
    // model.
    if (comboBox()->currentText() == QLatin1String("TERMINATE"))
        return true;
    // A missing item, or one that is not a chart jump item, makes the cast null and the text is
    // refused.
    const auto jump = std::dynamic_pointer_cast<model::JumpItem>(scene_->model()->item(item_->id()));
    return jump && jump->isValidDestination(text());
}

void JumpItemEditor::commit() {
    QString value = text();
    QString label = tr("Set jump destination to \"%1\"").arg(value);
    // "TERMINATE" is stored as an empty destination, and its label is not passed through tr().
    if (comboBox()->currentText() == QLatin1String("TERMINATE")) {
        value = QString();
        label = QStringLiteral("Set jump destination");
    }
    pushData(*scene_, item_->id(), QVariant(value), model::JumpDestinationRole, label);
}

void JumpItemEditor::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    // Calling QGraphicsTextItem's handler directly skips ComboBox's, so the list does not open in
    // debug mode.
    if (isDebugMode(*scene_))
        QGraphicsTextItem::mousePressEvent(event);
    else
        ComboBox::mousePressEvent(event);
}

// ---- subprogram ----

SDFEditor::SDFEditor(Model* scene, StepItem* item)
    : ComboBox(item, scene->data(item->id(), model::SubprogramRole).toString(), false), item_(item), scene_(scene) {
    // A step without a subprogram shows "---".
    if (text().isEmpty())
        setText(QStringLiteral("---"));
}

void SDFEditor::populate() {
    comboBox()->clear();
    QStringList names;
    // Without a project the list holds only "---"; null diagrams are skipped and each name is read
    // at the diagram's root index.
    if (const project::Project* project = projectOf(*scene_))
        for (const auto& diagram : project->sdfModels())
            if (diagram)
                names.append(diagram->data(sdf::model::ModelIndex::null(), sdf::model::NameRole).toString());
    const int longest = fillOrdered(*comboBox(), names);
    // Added after the sorted names so "---" always stays last, with empty item data.
    comboBox()->addItem(QIcon(), tr("---"), QVariant());
    comboBox()->setMinimumContentsLength(longest);
}

void SDFEditor::commit() {
    const model::ModelItemPtr chartItem = scene_->model()->item(item_->id());
    project::Project* project = projectOf(*scene_);
    // Runs before the push, while the step still refers to its old program: a program used by
    // fewer than two steps (for example, only this one) has its view raised.
    if (chartItem && project && project->lumgenProject()) {
        const auto* step = dynamic_cast<const lumgen::sfc::SFCSimple*>(chartItem->sfcItem().get());
        if (const auto program = step ? step->getSDFModel() : nullptr)
            if (project->lumgenProject()->getSFCSimples(program).size() < 2)
                scene_->model()->on_raiseSDFView(item_->id());
    }
    // The push happens in every case, even when the project check above failed.
    pushData(*scene_, item_->id(), QVariant(text()), model::SubprogramRole,
             tr("Set subprogram name to \"%1\"").arg(text()));
}

void SDFEditor::mousePressEvent(QGraphicsSceneMouseEvent* event) {
    if (isDebugMode(*scene_))
        QGraphicsTextItem::mousePressEvent(event);
    else
        ComboBox::mousePressEvent(event);
}

// Like the step name editor, a double-click only raises the step's subprogram view.
void SDFEditor::mouseDoubleClickEvent(QGraphicsSceneMouseEvent*) { item_->emit_raiseSDFView(); }

} // namespace schematic
} // namespace sfc
} // namespace wirebench
