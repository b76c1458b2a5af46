/*
 * Implements the base row of the library. data maps each Qt role and each library role onto a
 * virtual hook, and the device and unit-variant rows override those hooks. The column decides
 * which hook the display role asks: 0 the name, 1 the remaining quantity, 2 the use count. The
 * defaults here leave a plain row showing only the shared folder icon, an empty name and blank
 * quantity columns.
 */
#include <editor/componentlibrary/Item.h>

#include <editor/project/Device.h>

#include <QApplication>
#include <QBrush>
#include <QStyle>

namespace wirebench {
namespace componentlibrary {

namespace {

/// The folder icon every row shows that has no icon of its own: the style's closed folder, and its open
/// folder for the "on" state. Built on first use and shared.
const QIcon& defaultIcon() {
    // The static is built on the first call, so a QApplication and its style must exist by then.
    static const QIcon icon = [] {
        QIcon folder;
        QStyle* style = QApplication::style();
        folder.addPixmap(style->standardPixmap(QStyle::SP_DirClosedIcon), QIcon::Normal, QIcon::Off);
        folder.addPixmap(style->standardPixmap(QStyle::SP_DirOpenIcon), QIcon::Normal, QIcon::On);
        return folder;
    }();
    return icon;
}

} // namespace

Item::Item(sdf::model::Model* owner) : owner_(owner) {}

Item::~Item() = default;

QVariant Item::data(int role) const {
    const int column = this->column();
    switch (role) {
    case Qt::DisplayRole:
        if (column == 0)
            return displayName();
        if (column == 1) {
            const int remaining = remainingQuantity();
            // -2 means the column does not apply and shows blank, and -1 means no limit and shows
            // "*". For example, 3 left shows "3".
            if (remaining == -2)
                return QString();
            return remaining == -1 ? QStringLiteral("*") : QString::number(remaining);
        }
        if (column == 2) {
            const int used = useCount();
            return used == -2 ? QString() : QString::number(used);
        }
        break;
    case Qt::DecorationRole:
        if (column == 0)
            return icon_.isNull() ? defaultIcon() : icon_;
        break;
    case Qt::ForegroundRole:
        // Only the two row types colour their text. A variant cell with 0 left turns gray, while
        // -1 or -2 keep the default colour.
        if (type() == ActorVariantItemType) {
            if (remainingQuantity() == 0)
                return QBrush(Qt::gray);
        } else if (type() == DeviceItemType) {
            // Blue needs device() to give a device that has an engine instance, and the row to
            // report connected. A row whose device() is null stays uncoloured.
            const project::Device* shown = device(nullptr);
            if (shown && shown->deviceInstance() && isConnected())
                return QBrush(Qt::blue);
        }
        break;
    case TypeXmlIdRole:
        return typeXmlId();
    case TypeCodeRole:
        return type();
    case SkillLevelRole:
        // The skill level goes out as unsigned, the uint the role carries.
        return static_cast<unsigned>(skillLevel());
    case KeywordsRole:
        return keywords();
    case VariantNameRole:
        return variantName();
    case HiddenRole:
        return isHidden();
    default:
        break;
    }
    // Other roles, and the display and decoration roles of the remaining columns, fall back to
    // what QStandardItem stores.
    return QStandardItem::data(role);
}

QString Item::displayName() const { return QString(); }

int Item::remainingQuantity() const { return -2; }

int Item::useCount() const { return -2; }

QString Item::unitTypeXmlId() const { return QString(); }

QString Item::typeXmlId() const { return QString(); }

int Item::skillLevel() const { return 0; }

project::Device* Item::device(bool* ownDevice) const {
    // ownDevice may be null when only the device is wanted, as in data's foreground case.
    if (ownDevice)
        *ownDevice = false;
    return nullptr;
}

lumgen::device::model::DeviceInstance* Item::deviceInstance() const { return nullptr; }

QStringList Item::keywords() const { return {displayName()}; }

QString Item::variantName() const { return QString(); }

bool Item::isConnected() const { return false; }

bool Item::isHidden() const { return false; }

} // namespace componentlibrary
} // namespace wirebench
