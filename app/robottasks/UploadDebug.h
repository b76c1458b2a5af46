#pragma once

#include <QMap>
#include <QString>
#include <QWidget>

class QTableWidget;
class QTableWidgetItem;

namespace vanview::uploader {

/// The table of the global variables that the robot-side interpreter prints during a remote run: one
/// row per name (in the order of first arrival) with its latest value. Cells cannot be edited.
///
/// Threads: GUI thread only.
class Debug : public QWidget {
    Q_OBJECT
public:
    explicit Debug(QWidget* parent = nullptr);

    /// Empties the table.
    void clear();
    /// Shows the value of the variable: in its row when the name is listed, else in a new last row.
    void setValue(const QString& name, const QString& value);

    QTableWidget* table() const { return table_; }

public slots:
    /// Sets the header texts in the current language.
    void translate();

private:
    QTableWidget* table_;
    QMap<QString, QTableWidgetItem*> items_; ///< name -> its value cell
};

} // namespace vanview::uploader
