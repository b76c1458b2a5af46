/*
 * Implements the commands that put whole items, units and comment texts, into or out of the
 * diagram. Each command holds its item by shared pointer, so a removed item lives on in the
 * command. Its undo hands that same object back through insertActor or insertText. AddText alone
 * starts without an item and creates it on its first redo.
 */
#include <editor/sdf/model/actions/ItemActions.h>

#include <editor/project/actions/CommandIds.h>
#include <editor/sdf/model/Model.h>
#include <editor/sdf/model/TextItem.h>

#include <QCoreApplication>

namespace wirebench {
namespace sdf {
namespace model {
namespace actions {

namespace ids = project::actions::ids;

AddActor::AddActor(Model* model, const ModelItem::Ptr& unit) : Action(model, unit, ids::AddActor, false) {
    setText(QCoreApplication::translate("wirebench::sdf::model::actions::AddActor", "Add unit \"%1\" to \"%2\".")
                .arg(nameOf(unit))
                .arg(diagramName()));
}

void AddActor::doRedo() {
    // A unit dropped into the diagram is already in the model when its command is pushed. The
    // lookup by index keeps the first redo from inserting it a second time.
    if (!model()->item(item()->index()))
        model()->insertActor(item());
}

void AddActor::doUndo() { model()->removeActor(item()); }

RemoveActor::RemoveActor(Model* model, const ModelItem::Ptr& unit) : Action(model, unit, ids::RemoveActor, false) {
    setText(QCoreApplication::translate("wirebench::sdf::model::actions::RemoveActor", "Remove \"%1\" from \"%2\".")
                .arg(nameOf(unit))
                .arg(diagramName()));
}

void RemoveActor::doRedo() { model()->removeActor(item()); }

void RemoveActor::doUndo() { model()->insertActor(item()); }

// Starts with an empty item; the first redo creates the text from position_ and text_.
AddText::AddText(Model* model, const QString& text, const QPointF& position)
    : Action(model, ModelItem::Ptr(), ids::AddText, false), position_(position), text_(text) {
    setText(QCoreApplication::translate("wirebench::sdf::model::actions::AddText", "Add text \"%1\" to \"%2\".")
                .arg(text)
                .arg(diagramName()));
}

void AddText::doRedo() {
    // After the first redo item() holds the created text, so later redos reinsert that same object
    // instead of creating a new one.
    if (item())
        model()->insertText(item());
    else
        setItem(model()->createText(position_, text_));
}

void AddText::doUndo() { model()->removeText(item()); }

RemoveText::RemoveText(Model* model, const ModelItem::Ptr& text) : Action(model, text, ids::RemoveText, false) {
    // The text is read from the item directly, so this constructor needs a non-null item, unlike
    // nameOf.
    setText(QCoreApplication::translate("wirebench::sdf::model::actions::RemoveText", "Remove text \"%1\" from \"%2\".")
                .arg(text->data(TextRole).toString())
                .arg(diagramName()));
}

void RemoveText::doRedo() { model()->removeText(item()); }

void RemoveText::doUndo() { model()->insertText(item()); }

} // namespace actions
} // namespace model
} // namespace sdf
} // namespace wirebench
