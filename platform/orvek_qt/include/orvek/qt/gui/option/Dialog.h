#pragma once

#include <QDialog>
#include <QList>
#include <QMap>

class QAction;
class QDialogButtonBox;
class QStackedWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace orvek {
namespace qt {
namespace gui {
namespace option {

class Page;

/// An options dialog: the names of its pages as a tree on the left, the chosen page on the right and the
/// buttons OK, Apply and Cancel below. OK and Apply call apply on every page in the order they were
/// added; OK then closes the dialog (accepted), Cancel closes it without (rejected). Whoever opens the dialog adds the pages (addPage); the dialog owns them and
/// shows the first one added. Its window icon is the icon of the action that opens it.
///
/// Closing the dialog (OK, Cancel, Escape or the window's close button) calls finish on every page, in the
/// order they were added. translate, connected to the translation manager's languageChanged, sets the
/// dialog's own texts; a derived dialog that overrides it runs the base's translate too.
class Dialog : public QDialog {
    Q_OBJECT

public:
    /// The action is the one that opens the dialog (may be null); it is not owned.
    Dialog(QWidget* parent, QAction* action);
    ~Dialog() override;

    /// Adds the page under the tree item of another page (null: at the top level) and gives the page's
    /// own tree item. The first page added becomes the current one.
    QTreeWidgetItem* addPage(Page* page, QTreeWidgetItem* parentItem = nullptr);
    /// The pages in the order they were added.
    QList<Page*> pages() const { return pages_; }
    /// The page that is shown; null while there is none.
    Page* currentPage() const;
    /// Shows the page (one of this dialog's).
    void setCurrentPage(Page* page);
    QTreeWidget* tree() const { return tree_; }
    QAction* action() const { return action_; }
    QDialogButtonBox* buttonBox() const { return buttons_; }

    /// Calls apply on every page in the order they were added (Apply; OK before it closes).
    void applyPages();

public slots:
    /// Names every page in the tree after its window title.
    virtual void translate();

protected:
    void done(int result) override;
    /// Follows the window titles of the pages.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void on_tree_currentItemChanged(QTreeWidgetItem* current);

    QAction* action_;
    QTreeWidget* tree_;
    QStackedWidget* stack_;
    QDialogButtonBox* buttons_;
    QList<Page*> pages_;
    QMap<QTreeWidgetItem*, Page*> pageOfItem_;
};

} // namespace option
} // namespace gui
} // namespace qt
} // namespace orvek
