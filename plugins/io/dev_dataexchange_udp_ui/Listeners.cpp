#include "Listeners.h"

#include <QHeaderView>
#include <QLoggingCategory>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QVBoxLayout>

namespace dataexchangeudp {

namespace {

// The listeners' diagnostic lines ("_currentIpAddress ", "removed ", "Added "); QT_LOGGING_RULES silences them.
Q_LOGGING_CATEGORY(listenerLog, "vanview.dataexchange.udp.listeners")

constexpr Qt::ItemFlags cellFlags = Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled;

QTableWidgetItem* cell(const QString& text) {
    auto* made = new QTableWidgetItem(text);
    made->setFlags(cellFlags);
    return made;
}

} // namespace

Listeners::Listeners(QWidget* parent) : QWidget(parent), table_(new QTableWidget(this)) {
    table_->setObjectName(QStringLiteral("table"));
    table_->setColumnCount(2);
    table_->verticalHeader()->hide();
    table_->setHorizontalHeaderItem(0, new QTableWidgetItem(QString()));
    table_->setHorizontalHeaderItem(1, new QTableWidgetItem(QString()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table_);
    QMetaObject::connectSlotsByName(this);
}

Listeners::~Listeners() = default;

void Listeners::setHeaders(const QString& address, const QString& port) {
    table_->horizontalHeaderItem(0)->setText(address);
    table_->horizontalHeaderItem(1)->setText(port);
}

void Listeners::setListeners(const orvek::core::StringList& listeners) {
    const QSignalBlocker blocker(table_);
    table_->setRowCount(0);
    table_->setRowCount(static_cast<int>(listeners.size()) + 1);
    int row = 0;
    for (const std::string& entry : listeners) {
        const QStringList parts = QString::fromStdString(entry).split(':');
        table_->setItem(row, 0, cell(parts.first()));
        table_->setItem(row, 1, cell(parts.size() == 2 ? parts.last() : QString()));
        ++row;
    }
    table_->setItem(row, 0, cell(QString()));
    table_->setItem(row, 1, cell(QString()));
}

QString Listeners::cellText(int row, int column) const {
    const QTableWidgetItem* item = table_->item(row, column);
    return item ? item->text() : QString();
}

QString Listeners::listener(const QString& address, const QString& port) {
    return port.isEmpty() ? address : address + ':' + port;
}

void Listeners::remember(int row) {
    currentIpAddress_ = cellText(row, 0);
    currentPort_ = cellText(row, 1);
}

void Listeners::addEmptyRow() {
    const QSignalBlocker blocker(table_);
    const int row = table_->rowCount();
    table_->insertRow(row);
    table_->setItem(row, 0, cell(QString()));
    table_->setItem(row, 1, cell(QString()));
}

void Listeners::on_table_currentCellChanged(int row, int, int, int) {
    remember(row);
    qCDebug(listenerLog).noquote() << "_currentIpAddress " + currentIpAddress_;
}

void Listeners::on_table_cellChanged(int row, int) {
    if (!currentIpAddress_.isEmpty()) {
        const QString old = listener(currentIpAddress_, currentPort_);
        qCDebug(listenerLog).noquote() << "removed " + old;
        emit removed(old);
    }
    remember(row);
    const bool lastRow = row == table_->rowCount() - 1;
    if (!currentIpAddress_.isEmpty()) {
        const QString now = listener(currentIpAddress_, currentPort_);
        qCDebug(listenerLog).noquote() << "Added " + now;
        emit added(now);
        if (lastRow)
            addEmptyRow();
    } else if (!lastRow) {
        const QSignalBlocker blocker(table_);
        table_->removeRow(row);
    }
}

} // namespace dataexchangeudp
