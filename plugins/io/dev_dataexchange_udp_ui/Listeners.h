#pragma once

#include <orvek/core/StringList.h>

#include <QString>
#include <QWidget>

class QTableWidget;

namespace dataexchangeudp {

/// The editable list of listeners: a table of IP address (column 0) and port (column 1), one listener per row and
/// always one empty row at the end for a new one. A listener is written as the address, or as the address, ":" and
/// the port when the port cell is not empty.
///
/// Editing a cell first withdraws the row's old listener (removed), then announces the row's new one (added), so
/// changing a port is one removed and one added. A row whose address is emptied disappears, except the last row.
/// Filling the list (setListeners) announces nothing.
class Listeners : public QWidget {
    Q_OBJECT

public:
    explicit Listeners(QWidget* parent = nullptr);
    ~Listeners() override;

    /// Shows the listeners, one row each (an entry is split at ":": the first part is the address; the last part
    /// is the port when there are exactly two parts), and the empty row.
    void setListeners(const orvek::core::StringList& listeners);
    /// Sets the column headers.
    void setHeaders(const QString& address, const QString& port);

    QTableWidget* table() const { return table_; }

signals:
    void added(const QString& listener);
    void removed(const QString& listener);

private slots:
    void on_table_currentCellChanged(int row, int column, int previousRow, int previousColumn);
    void on_table_cellChanged(int row, int column);

private:
    void remember(int row);
    void addEmptyRow();
    QString cellText(int row, int column) const;
    static QString listener(const QString& address, const QString& port);

    QTableWidget* table_;
    // The address and port of the current row as they were before an edit.
    QString currentIpAddress_;
    QString currentPort_;
};

} // namespace dataexchangeudp
