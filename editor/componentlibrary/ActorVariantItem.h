#pragma once

#include <editor/componentlibrary/Item.h>

#include <engine/model/UniqueId.h>

#include <memory>

namespace lumgen {
namespace model {
class GlobalVariable;
} // namespace model
namespace sdf {
class ActorVariantDescriptor;
} // namespace sdf
} // namespace lumgen

namespace wirebench {
namespace componentlibrary {

/// One cell of a unit variant's row in the component library; a row has three, for the same variant:
/// column 0 shows the variant's name and picture, column 1 how many more units the device allows, column
/// 2 how many are in use. The cells are selectable, enabled and may be dragged while units may still be
/// made (the library switches the drag flag, Library::refreshVariantRows).
///
/// A variant of the variables device reads or writes a global variable, named by the variant's name
/// without its last 7 characters (" reader" or " writer"): it shows the variable's current name followed
/// by the translated "reader" or "writer", so that a renamed variable shows at the next repaint.
class ActorVariantItem : public Item {
public:
    using VariantPtr = std::shared_ptr<lumgen::sdf::ActorVariantDescriptor>;
    using VariantId = util::UniqueId<lumgen::sdf::ActorVariantDescriptor>;

    /// A cell of the variant; its column in the row decides what it shows.
    ActorVariantItem(sdf::model::Model* owner, const VariantPtr& variant);
    ~ActorVariantItem() override;

    int type() const override { return ActorVariantItemType; }

    const VariantPtr& variant() const { return variant_; }
    VariantId variantId() const;
    /// Sets or clears the drag flag after the remaining quantity: a variant with none left cannot be
    /// dragged.
    void updateDragFlag();

    QString displayName() const override;
    /// What the parent row's instance still allows (-1 no limit); -2 without a device row above.
    int remainingQuantity() const override;
    /// The units of the variant in use; -2 without a device row above.
    int useCount() const override;
    QString unitTypeXmlId() const override;
    QString typeXmlId() const override { return unitTypeXmlId(); }
    int skillLevel() const override { return skillLevel_; }
    /// The parent row's device, never as the cell's own.
    project::Device* device(bool* ownDevice) const override;
    QStringList keywords() const override;
    QString variantName() const override;

private:
    /// The parent row's engine instance; null without a device row above.
    lumgen::device::model::DeviceInstance* parentInstance() const;

    VariantPtr variant_;
    /// Only for variants of the variables device.
    std::weak_ptr<lumgen::model::GlobalVariable> globalVariable_;
    bool reader_ = false;
    int skillLevel_ = 0;
    mutable QString variableName_;
    mutable QString prefix_;
};

} // namespace componentlibrary
} // namespace wirebench
