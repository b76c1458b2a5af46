#pragma once

#include <editor/VariantMetaType.h>

#include <engine/model/UniqueId.h>

#include <orvek/core/variant/Variant.h>

#include <QList>
#include <QMetaType>
#include <QVariant>

#include <string>

namespace wirebench {
namespace sdf {
namespace model {

class Model;

/// The id of a diagram item, drawn from one process-wide counter shared by all diagram models when
/// the item is made and kept for its life. The null id names the model itself. A default-made id
/// is a fresh number and so names no item: that is what an index read from a QVariant that holds
/// none becomes.
using ModelIndex = util::UniqueId<Model>;
using ModelIndexList = QList<ModelIndex>;

/// A property of a variable with its value: what DataRole PropertyRole carries.
struct VariableProperty {
    std::string name;
    orvek::core::variant::Variant value;
};

/// The index a QVariant holds; a fresh index (naming no item) when it holds none.
inline ModelIndex toModelIndex(const QVariant& value) {
    return value.canConvert<ModelIndex>() ? value.value<ModelIndex>() : ModelIndex();
}

/// The value a QVariant holds as a Variant: its Variant, else what QVariant converts to one, else
/// an empty value.
orvek::core::variant::Variant toVariant(const QVariant& value);
/// The property a QVariant holds, else what it converts to, else an empty name with an empty value.
VariableProperty toVariableProperty(const QVariant& value);

/// Registers the diagram's types that travel in QVariants and queued signals (ModelIndex, its list,
/// DataRole, VariableProperty, Variant). Runs once, whoever calls first: the editor's start-up or
/// the first diagram model.
void registerMetaTypes();

} // namespace model
} // namespace sdf
} // namespace wirebench

namespace util {
/// Lets a diagram index key a QSet or QHash (the copied selection).
inline uint qHash(const wirebench::sdf::model::ModelIndex& index, uint seed = 0) {
    return static_cast<uint>(index.value()) ^ seed;
}
} // namespace util

Q_DECLARE_METATYPE(wirebench::sdf::model::ModelIndex)
Q_DECLARE_METATYPE(wirebench::sdf::model::VariableProperty)
