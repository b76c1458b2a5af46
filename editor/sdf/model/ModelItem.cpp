/*
 * Implements the base diagram item, which answers only its index and kind and accepts and writes
 * nothing. It hands attaching, detaching, registry lookup and change announcements to its model,
 * which holds the registry and the signals.
 */
#include <editor/sdf/model/ModelItem.h>

#include <editor/sdf/model/Model.h>

namespace wirebench {
namespace sdf {
namespace model {

ModelItem::ModelItem(Model* model, ModelItem* parent, int kind) : parent_(parent), kind_(kind), model_(model) {}

ModelItem::~ModelItem() = default;

ModelItem::Ptr ModelItem::create(Model* model, ModelItem* parent, int kind) {
    // attachNew gives the raw item to a shared pointer before attaching it, so the item is owned
    // by the time the model registers it.
    return attachNew(new ModelItem(model, parent, kind));
}

void ModelItem::setData(const QVariant&, DataRole) {}

QVariant ModelItem::data(DataRole role) const {
    switch (role) {
    case IndexRole:
        return QVariant::fromValue(index_);
    case KindRole:
        return kind_;
    default:
        return QVariant();
    }
}

void ModelItem::writeXml(XERCES_CPP_NAMESPACE::DOMElement*, const SessionPtr&) const {}

void ModelItem::attach() { model_->attach(*this); }

void ModelItem::detach() { model_->detach(*this); }

// Looks the item up by its index in the model's registry instead of using self(), so a detached
// item yields an empty pointer.
ModelItem::Ptr ModelItem::sharedPtr() const { return model_->item(index_); }

// A negative or too large i gives an empty pointer instead of failing.
ModelItem::Ptr ModelItem::child(int i) const { return i >= 0 && i < children_.size() ? children_.at(i) : Ptr(); }

void ModelItem::emitDataChanged(DataRole role) const { model_->announce(index_, role); }

ModelIndexList indexesOf(const QList<ModelItem::Ptr>& items) {
    ModelIndexList indexes;
    indexes.reserve(items.size());
    for (const auto& item : items)
        indexes.append(item->index());
    return indexes;
}

} // namespace model
} // namespace sdf
} // namespace wirebench
