/*
 * Filters the library by search words. filterAcceptsRow asks matches about column 0 of each source
 * row. matches walks down that row's subtree and caches each answer by persistent index until
 * invalidate clears the cache. The skill-level and row slots all end in invalidate.
 */
#include <editor/componentlibrary/ItemProxy.h>

#include <editor/componentlibrary/Item.h>

#include <QApplication>
#include <QRegularExpression>

namespace wirebench {
namespace componentlibrary {

ItemProxy::ItemProxy(QObject* parent) : QSortFilterProxyModel(parent) {}

ItemProxy::~ItemProxy() = default;

void ItemProxy::on_filterTermChanged(const QString& filterTerm) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // A term of "  temp  sensor " gives the words temp and sensor. A blank term gives no words,
    // and then every row passes.
    words_ = filterTerm.split(blanks, Qt::SkipEmptyParts);
    invalidate();
}

void ItemProxy::invalidate() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The cache is cleared before refiltering; otherwise answers computed for the old words or
    // rows would be reused.
    cache_.clear();
    invalidateFilter();
    QApplication::restoreOverrideCursor();
}

void ItemProxy::on_deviceSkillLevelChanged(int) { invalidate(); }

void ItemProxy::on_unitSkillLevelChanged(int) { invalidate(); }

void ItemProxy::on_rowsInserted(const QModelIndex&, int, int) { invalidate(); }

void ItemProxy::on_rowsRemoved(const QModelIndex&, int, int) { invalidate(); }

void ItemProxy::on_pnpDevicesChanged() {}

bool ItemProxy::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const {
    if (words_.isEmpty())
        return true;
    return matches(sourceModel()->index(sourceRow, 0, sourceParent));
}

bool ItemProxy::matches(const QModelIndex& sourceIndex) const {
    const auto cached = cache_.constFind(sourceIndex);
    if (cached != cache_.constEnd())
        return cached.value();
    const QStringList keywords = sourceIndex.data(KeywordsRole).toStringList();
    bool found = true;
    for (const QString& word : words_) {
        bool anywhere = false;
        for (const QString& keyword : keywords)
            anywhere = anywhere || keyword.contains(word, Qt::CaseInsensitive);
        found = found && anywhere;
    }
    const QAbstractItemModel* source = sourceModel();
    // Children are searched only while the row itself fails, so a parent stays when any descendant
    // matches. Each child's answer is cached as well, and the later filterAcceptsRow calls for
    // those children reuse it.
    for (int row = 0; !found && row < source->rowCount(sourceIndex); ++row)
        found = matches(source->index(row, 0, sourceIndex));
    cache_.insert(sourceIndex, found);
    return found;
}

} // namespace componentlibrary
} // namespace wirebench
