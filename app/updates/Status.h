#pragma once

#include <orvek/core/Version.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTableWidget>

class QIODevice;

namespace vanview::updater {

/// One robot software package.
struct Package {
    orvek::core::Version version; ///< 0.0.0 when unknown
    QString filename;             ///< the package file's name inside the package directory
    QString name;
    QString status;
};

/// The table of the robot software packages that the PC holds for installation on the robot: the
/// packages of the index "Packages" in the package directory (setting "packages_dir") whose files are
/// there, followed by the firmware image files of that directory. Each row has its own check box with
/// which the user picks the packages to install. The table reads its data once, when it is built.
///
/// Threads: GUI thread only.
class Status : public QTableWidget {
    Q_OBJECT
public:
    explicit Status(QWidget* parent = nullptr);

    /// Reads a package index: one stanza per package, each beginning with "Package:" and ended by a blank
    /// line or the end of the file; stanzas without a name are left out. The result is in file order.
    static QList<Package> parsePackages(QIODevice& device);
    /// The fields of one stanza.
    static Package parsePackage(const QByteArray& stanza);

    /// The names of the ticked rows, in row order.
    QStringList selectedPackages() const;
    /// The names of the ticked rows that need an update, in row order.
    QStringList updatablePackages() const;
    /// The names of all rows, in row order.
    QStringList packageNames() const;
    /// The file names of all rows, in row order.
    QStringList fileNames() const;

    /// The packages of the rows, in row order.
    const QList<Package>& availablePackages() const { return available_; }

public slots:
    /// Sets the header texts in the current language and fits the columns to their contents.
    void translate();
    /// Explains what ticking a firmware or CAN-driver package means.
    void on_itemChanged(QTableWidgetItem* item);

private:
    bool isTicked(int row) const;

    QList<Package> available_;
    /// What is installed on the robot, one entry per row; nothing fills it yet, so all entries are empty.
    QList<Package> installed_;
};

} // namespace vanview::updater
