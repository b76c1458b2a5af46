#pragma once

#include <QDialog>
#include <QMap>
#include <QString>
#include <QStringList>

class QDialogButtonBox;
class QListWidget;
class QPushButton;

namespace wirebench {
namespace project {
namespace import {

/// "Available subprograms": the subprograms of another project file to pick for the import, sorted by name.
///
/// A subprogram that uses a device which the mapping does not supply (the project's "Variables" device needs no
/// mapping) is greyed out and cannot be picked; its tool tip lists those devices with their device-type ids, and a
/// note under the list explains the greyed items. "Import" is enabled exactly while some subprogram is selected.
///
/// The dialog only collects the choice (getSelection); the caller runs it modally and imports.
class SdfDialog : public QDialog {
    Q_OBJECT

public:
    /// `subprograms`: each subprogram name of the other file to the device instance names its units use;
    /// `devices`: instance name to device-type id; `mapping`: instance name of the other file to the open
    /// project's device that stands in for it.
    SdfDialog(const QMap<QString, QStringList>& subprograms, const QMap<QString, QString>& devices,
              const QMap<QString, QString>& mapping, QWidget* parent = nullptr);
    ~SdfDialog() override;

    /// The names of the selected subprograms, in the list's order of selected items.
    QStringList getSelection() const;

private slots:
    /// Enables "Import" exactly while at least one item is selected.
    void on_sdfList_itemSelectionChanged();

private:
    QListWidget* sdfList_;
    QDialogButtonBox* buttons_;
    QPushButton* importButton_;
};

} // namespace import
} // namespace project
} // namespace wirebench
