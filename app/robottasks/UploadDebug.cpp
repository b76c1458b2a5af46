/*
 * Shows a two-column, read-only table of variable names and their latest values. A map from each
 * name to its value cell makes a repeated name update its row instead of adding one. clear empties
 * the map and the rows together, and translate sets the header texts again on every language
 * change.
 */
#include <app/robottasks/UploadDebug.h>

#include <orvek/qt/translation/Manager.h>

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vanview::uploader {

Debug::Debug(QWidget* parent) : QWidget(parent), table_(new QTableWidget(0, 2, this)) {
    table_->verticalHeader()->hide();
    // The header items are made here with no text so that translate can set it; translate uses
    // them without a null check.
    table_->setHorizontalHeaderItem(0, new QTableWidgetItem);
    table_->setHorizontalHeaderItem(1, new QTableWidgetItem);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table_);
    connect(&orvek::qt::translation::Manager::singleton(), &orvek::qt::translation::Manager::languageChanged, this,
            &Debug::translate);
    translate();
}

void Debug::clear() {
    items_.clear();
    table_->setRowCount(0);
}

void Debug::setValue(const QString& name, const QString& value) {
    // QMap::value gives null for an unknown name, so only a listed name takes this branch; e.g.
    // "x" sent twice keeps one row holding the second value.
    if (QTableWidgetItem* known = items_.value(name)) {
        known->setText(value);
        return;
    }
    const int row = table_->rowCount();
    table_->insertRow(row);
    auto* nameItem = new QTableWidgetItem(name);
    auto* valueItem = new QTableWidgetItem(value);
    // Leaving out Qt::ItemIsEditable is what keeps the cells from being edited.
    for (QTableWidgetItem* cell : {nameItem, valueItem})
        cell->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    table_->setItem(row, 0, nameItem);
    table_->setItem(row, 1, valueItem);
    items_.insert(name, valueItem);
}

void Debug::translate() {
    table_->horizontalHeaderItem(0)->setText(tr("Name"));
    table_->horizontalHeaderItem(1)->setText(tr("Value"));
}

} // namespace vanview::uploader
