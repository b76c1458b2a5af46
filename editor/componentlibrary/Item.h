#pragma once

#include <QIcon>
#include <QStandardItem>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace lumgen {
namespace device {
namespace model {
class DeviceInstance;
} // namespace model
} // namespace device
} // namespace lumgen

namespace wirebench {
namespace project {
class Device;
} // namespace project
namespace sdf {
namespace model {
class Model;
} // namespace model
} // namespace sdf

namespace componentlibrary {

/// The item roles of the component library beyond Qt's own, and the type codes of its items.
enum ItemRole : int {
    TypeXmlIdRole = 1001,   ///< the XML id of the row's device type or unit type (QString)
    TypeCodeRole = 1002,    ///< the item's type code (int): BaseItemType, DeviceItemType or ActorVariantItemType
    SkillLevelRole = 1003,  ///< the skill level of the device or unit type (uint)
    KeywordsRole = 1004,    ///< the display name and the translated search words (QStringList)
    VariantNameRole = 1005, ///< the unit variant's name (QString); empty for a device row
    HiddenRole = 1006       ///< the device instance is hidden (bool)
};

/// The type codes of the library's items (QStandardItem::type).
enum TypeCode : int { BaseItemType = 1000, DeviceItemType = 1001, ActorVariantItemType = 1002 };

/// The base of the rows of the component library: it keeps the library's owner (the diagram model the
/// library belongs to) and the row's icon, and answers the library's roles from the virtual operations
/// below, which the device and unit-variant rows override.
///
/// `data` answers, for the display role, column 0 with displayName, column 1 with remainingQuantity
/// (empty for -2, "*" for -1, else the number) and column 2 with useCount (empty for -2); for the
/// decoration role in column 0 the icon; for the foreground role gray for a unit-variant cell with no
/// quantity left and blue for the row of a connected device; and the roles of ItemRole. Everything else
/// is QStandardItem's.
class Item : public QStandardItem {
public:
    explicit Item(sdf::model::Model* owner);
    ~Item() override;

    QVariant data(int role = Qt::UserRole + 1) const override;
    int type() const override { return BaseItemType; }

    sdf::model::Model* owner() const { return owner_; }

    /// The text of column 0; empty here.
    virtual QString displayName() const;
    /// How many more units may be made (-1 no limit, -2 not applicable); -2 here.
    virtual int remainingQuantity() const;
    /// How many units are in use (-2 not applicable); -2 here.
    virtual int useCount() const;
    /// The XML id of a unit-variant row's unit type; empty here.
    virtual QString unitTypeXmlId() const;
    /// The XML id of the row's device type or unit type; empty here.
    virtual QString typeXmlId() const;
    virtual int skillLevel() const;
    /// The editor device the row stands for, null when none; `ownDevice` (when given) tells whether the
    /// row is that device's own row. Null and false here.
    virtual project::Device* device(bool* ownDevice) const;
    /// The engine instance of a device row; null here.
    virtual lumgen::device::model::DeviceInstance* deviceInstance() const;
    /// The display name followed by the translated search words of the type.
    virtual QStringList keywords() const;
    virtual QString variantName() const;
    virtual bool isConnected() const;
    virtual bool isHidden() const;

protected:
    /// Gives the item an icon of its own in place of the shared folder icon.
    void setOwnIcon(const QIcon& icon) { icon_ = icon; }

private:
    sdf::model::Model* owner_;
    QIcon icon_;
};

} // namespace componentlibrary
} // namespace wirebench
