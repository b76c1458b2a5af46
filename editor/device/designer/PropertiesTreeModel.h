#pragma once

#include <engine/device/model/DeviceType.h>

#include <QModelIndex>
#include <QStandardItemModel>
#include <QString>

class QStandardItem;

namespace wirebench {
namespace device {
namespace designer {

/// The properties of one device type as a tree of non-editable rows of a label and, where the row has
/// one, a value cell whose display data is the DeviceTypeWrapper of the device type the row describes:
///
///     XmlId, Path, Filename, Toplevel        label and value cell
///     Subdevice (one per sub-device)          label and the sub-device's xml id; below it the rows of
///                                             the sub-device, recursively
///     Plugin Info                             label; below it one row per plug-in kind: the kind and a
///                                             value cell
///     Gui Info                                label; below it Name, Detailed and Icon with value cells
///
/// What a value cell shows is valueText's answer (the delegate draws it).
///
/// Threads: GUI thread only.
class PropertiesTreeModel : public QStandardItemModel {
    Q_OBJECT

public:
    explicit PropertiesTreeModel(QObject* parent = nullptr);
    ~PropertiesTreeModel() override;

    /// Removes all rows, keeps the type and appends its rows at the top level (none for an empty type).
    void setDeviceType(const lumgen::device::model::DeviceTypePtr& type);
    /// The type shown; empty before the first setDeviceType.
    const lumgen::device::model::DeviceTypePtr& deviceType() const { return type_; }

    /// The text of the value cell at the index, after the label of its row (and, for plug-in kinds and
    /// the GUI information, of its parent row); empty for any other index.
    static QString valueText(const QModelIndex& index);

public slots:
    /// Sets the column headers in the current language.
    void translate();

private:
    void appendProperties(QStandardItem* parent, const lumgen::device::model::DeviceTypePtr& type);

    lumgen::device::model::DeviceTypePtr type_;
};

} // namespace designer
} // namespace device
} // namespace wirebench
