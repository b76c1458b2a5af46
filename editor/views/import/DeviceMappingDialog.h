#pragma once

#include <QDialog>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>

class QComboBox;
class QDialogButtonBox;
class QLabel;

namespace wirebench {
namespace project {

class Project;

namespace import {

/// "Device mapping": assigns each device instance of another project file to a device of the open project
/// with the same device type, before subprograms of that file are imported.
///
/// One row per device of the other file, in ascending order of instance name: the instance name, its device-type
/// id and a combo box of the open project's devices of that type that no other row has taken ("(unassigned)"
/// first). A combo without candidates stays disabled at "(unassigned)" and does not block OK; OK is disabled while
/// some combo that offers candidates still shows "(unassigned)". The combos and OK change only through update.
///
/// The dialog only collects the choice (getMapping); the caller runs it modally and imports.
class DeviceMappingDialog : public QDialog {
    Q_OBJECT

public:
    /// `devices`: instance name of the other file to its device-type id. The open project's devices with a device
    /// type are the candidates, grouped by type id in the project's order.
    DeviceMappingDialog(const QMap<QString, QString>& devices, Project* project, QWidget* parent = nullptr);
    ~DeviceMappingDialog() override;

    /// Instance name of the other file to the name of the open project's device chosen for it, for every row not
    /// left at "(unassigned)"; with a "MyFuncBlocks" device in the open project also "MyFuncBlocks" to itself.
    QMap<QString, QString> getMapping() const;

private slots:
    /// Refills every combo with the candidates not taken by another row, keeping each row's choice; enables the
    /// combos that offer a candidate and OK as described above. The argument is not used.
    void update(int);

private:
    QDialogButtonBox* buttons_;
    QVector<QString> names_;
    QVector<QString> typeIds_;
    QVector<QComboBox*> choices_;
    /// Device-type id to the open project's device names of that type.
    QMap<QString, QStringList> projectDevices_;
    bool hasFunctionBlocks_;
};

} // namespace import
} // namespace project
} // namespace wirebench
