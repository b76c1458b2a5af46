#pragma once

#include <editor/sdf/model/DataRole.h>
#include <editor/sdf/model/ModelIndex.h>

#include <lumutil/SharedForThisEnabled.h>

#include <QList>
#include <QObject>
#include <QVariant>

#include <xercesc/util/XercesDefs.hpp>

#include <memory>

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace lumgen {
namespace gen {
namespace session {
class SerializationIdSession;
} // namespace session
} // namespace gen
} // namespace lumgen

namespace wirebench {
namespace sdf {
namespace model {

class Model;

/// One item of a diagram model's tree (Model.h shows the tree): its index, kind, parent and owned
/// children, and the data roles it answers and accepts. The containers of the tree are plain items;
/// units, connectors, state variables, nets, lines and texts derive from it.
///
/// An item is held by shared pointers: its parent's child list and, while it is attached, the model's
/// registry. A detached item lives on in whatever holds it (an undo command, the copy buffer) with its
/// index, parent and children, and can be attached again. Items never talk to views: changes reach
/// them as the model's dataChanged.
///
/// Threads: GUI thread only.
class ModelItem : public QObject, public util::SharedForThisEnabled<ModelItem> {
public:
    using Ptr = std::shared_ptr<ModelItem>;
    using SessionPtr = std::shared_ptr<lumgen::gen::session::SerializationIdSession>;

    /// A plain container of the kind (ItemKind), attached under the parent (none for the root).
    static Ptr create(Model* model, ModelItem* parent, int kind);
    /// Detaches nothing and announces nothing.
    ~ModelItem() override;
    ModelItem(const ModelItem&) = delete;
    ModelItem& operator=(const ModelItem&) = delete;

    /// Stores a value of a role; the base accepts no role.
    virtual void setData(const QVariant& value, DataRole role);
    /// The value of a role: the base answers IndexRole and KindRole, every other role invalid.
    virtual QVariant data(DataRole role) const;
    /// Appends the item's layout element to the parent element of the project file; the base writes
    /// nothing.
    virtual void writeXml(XERCES_CPP_NAMESPACE::DOMElement* parent, const SessionPtr& session) const;

    /// Puts the item among its parent's children (where it stood when it was detached last, else at
    /// the end), enters it and its descendants in the model's registry and announces AttachedRole.
    void attach();
    /// Takes every occurrence of the item out of its parent's children, remembering where the first
    /// stood, announces DetachedRole while the item is still registered, then takes it out of the
    /// registry together with its descendants, which keep their indexes and come back with it.
    void detach();
    /// The pointer under which the model's registry holds the item; empty while it is detached.
    Ptr sharedPtr() const;

    const ModelIndex& index() const { return index_; }
    int kind() const { return kind_; }
    Model* model() const { return model_; }
    ModelItem* parentItem() const { return parent_; }
    const QList<Ptr>& children() const { return children_; }
    /// The child at i; empty for an i out of range.
    Ptr child(int i) const;
    /// Announces a change of the role through the model's dataChanged.
    void emitDataChanged(DataRole role) const;

protected:
    /// The item draws its index here.
    ModelItem(Model* model, ModelItem* parent, int kind);

    /// The shared pointer that owns this item (attached or not).
    Ptr self() const { return std::const_pointer_cast<ModelItem>(getPtr()); }
    /// Hands a new item to a shared pointer and attaches it: what every factory ends with.
    template <class Item>
    static std::shared_ptr<Item> attachNew(Item* item) {
        std::shared_ptr<Item> made(item);
        made->attach();
        return made;
    }

private:
    friend class Model;

    ModelIndex index_;
    ModelItem* parent_;
    QList<Ptr> children_;
    int kind_;
    Model* model_;
    /// Where the item stood among its parent's children when it was detached; -1 while attached. Items
    /// come back in the reverse order of their going (the undo stack), so the place is still right.
    int detachedAt_ = -1;
};

/// The indexes of the items.
ModelIndexList indexesOf(const QList<ModelItem::Ptr>& items);

} // namespace model
} // namespace sdf
} // namespace wirebench
