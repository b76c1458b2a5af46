#pragma once

#include <QHash>
#include <QPersistentModelIndex>
#include <QSortFilterProxyModel>
#include <QStringList>

namespace wirebench {
namespace componentlibrary {

/// The search filter over the component library: it lets a row pass whose search words (KeywordsRole)
/// hold every word of the search term, ignoring case, together with the rows above it, so that a
/// device stays while one of its unit variants matches; without search words every row passes. Answers
/// are cached until the next invalidation. The library widget does not place it.
class ItemProxy : public QSortFilterProxyModel {
    Q_OBJECT

public:
    explicit ItemProxy(QObject* parent);
    ~ItemProxy() override;

    const QStringList& words() const { return words_; }

public slots:
    /// Splits the term at every run of white space, keeps the non-empty words and invalidates.
    void on_filterTermChanged(const QString& filterTerm);
    /// Shows the wait cursor, forgets the cached answers and filters anew.
    void invalidate();
    void on_deviceSkillLevelChanged(int level);
    void on_unitSkillLevelChanged(int level);
    void on_rowsInserted(const QModelIndex& parent, int first, int last);
    void on_rowsRemoved(const QModelIndex& parent, int first, int last);
    /// Nothing: the attached devices do not change what the search finds.
    void on_pnpDevicesChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const override;

private:
    /// Whether the row or a row below it matches every word.
    bool matches(const QModelIndex& sourceIndex) const;

    QStringList words_;
    mutable QHash<QPersistentModelIndex, bool> cache_;
};

} // namespace componentlibrary
} // namespace wirebench
