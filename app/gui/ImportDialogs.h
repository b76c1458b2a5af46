#pragma once

#include <QDialog>
#include <QMap>
#include <QString>
#include <QStringList>

class QComboBox;
class QListWidget;

namespace wirebench {
namespace project {
class Project;
} // namespace project
} // namespace wirebench

namespace vanview {

/// Chooses, for each device of another project file that the imported subprograms use, the device of
/// this project that takes its place: one row per file device with the devices of this project of the
/// same type; the device of the same name is preselected, otherwise the first. OK needs a choice for
/// every row.
class DeviceMappingChoice : public QDialog {
    Q_OBJECT

public:
    /// `devices`: the file's device names with their device type ids.
    DeviceMappingChoice(const QMap<QString, QString>& devices, wirebench::project::Project* project, QWidget* parent);
    ~DeviceMappingChoice() override;

    /// The file's device name to the chosen device name of this project.
    QMap<QString, QString> mapping() const;
    /// The choice box of a file device; null for a name that is not listed.
    QComboBox* choice(const QString& fileDevice) const { return choices_.value(fileDevice); }

private:
    QMap<QString, QComboBox*> choices_;
};

/// Chooses the subprograms of another project file to import: every program of the file, checked.
/// OK needs at least one checked program.
class SubprogramChoice : public QDialog {
    Q_OBJECT

public:
    /// `programs`: the file's program names with the device names their units use.
    SubprogramChoice(const QMap<QString, QStringList>& programs, QWidget* parent);
    ~SubprogramChoice() override;

    /// The checked program names, in the file's name order.
    QStringList selection() const;
    QListWidget* list() const { return list_; }

private:
    QListWidget* list_;
};

} // namespace vanview
