/*
 * Turns QVariants carried through the diagram's data roles back into its value types, and
 * registers those types with Qt's meta-type system once per process. Each conversion first reads
 * the value directly, then tries a QVariant conversion, and otherwise falls back to an empty
 * value.
 */
#include <editor/sdf/model/DataRole.h>
#include <editor/sdf/model/ModelIndex.h>

namespace wirebench {
namespace sdf {
namespace model {

using orvek::core::variant::Variant;

Variant toVariant(const QVariant& value) {
    if (value.canConvert<Variant>())
        return value.value<Variant>();
    // The conversion runs on a copy because QVariant::convert changes the variant in place and the
    // argument is const.
    QVariant converted = value;
    if (converted.convert(qMetaTypeId<Variant>()))
        return converted.value<Variant>();
    return Variant();
}

VariableProperty toVariableProperty(const QVariant& value) {
    if (value.canConvert<VariableProperty>())
        return value.value<VariableProperty>();
    QVariant converted = value;
    if (converted.convert(qMetaTypeId<VariableProperty>()))
        return converted.value<VariableProperty>();
    return VariableProperty();
}

void registerMetaTypes() {
    // A function-local static set by a lambda runs the registrations only on the first call,
    // whoever makes it; later calls find it already set.
    static const bool registered = [] {
        qRegisterMetaType<ModelIndex>("wirebench::sdf::model::ModelIndex");
        qRegisterMetaType<ModelIndexList>("QList<wirebench::sdf::model::ModelIndex>");
        qRegisterMetaType<DataRole>("wirebench::sdf::model::DataRole");
        qRegisterMetaType<VariableProperty>("wirebench::sdf::model::VariableProperty");
        qRegisterMetaType<Variant>("orvek::core::variant::Variant");
        return true;
    }();
    (void)registered;
}

} // namespace model
} // namespace sdf
} // namespace wirebench
