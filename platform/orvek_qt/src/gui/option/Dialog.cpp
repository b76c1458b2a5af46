/*
 * Builds an options dialog with a tree of page titles on the left and a stack of Page widgets on
 * the right; Page's apply and finish are empty base hooks. addPage links each tree item to its
 * page, and selecting an item shows that page. OK and Apply call apply on every page in the order
 * they were added. done calls finish on every page on each close, including Cancel. Each tree
 * title follows its page's windowTitle, refreshed on title-change events and on language change.
 */
#include <orvek/qt/gui/option/Dialog.h>
#include <orvek/qt/gui/option/Page.h>
#include <orvek/qt/translation/Manager.h>

#include <QAction>
#include <QDialogButtonBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStackedWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace orvek {
namespace qt {
namespace gui {
namespace option {

Page::Page(QWidget* parent) : QWidget(parent) {}

Page::~Page() = default;

void Page::apply() {}

void Page::finish() {}

Dialog::Dialog(QWidget* parent, QAction* action)
    : QDialog(parent), action_(action), tree_(new QTreeWidget(this)), stack_(new QStackedWidget(this)) {
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    if (action_)
        setWindowIcon(action_->icon());
    tree_->setColumnCount(1);
    tree_->header()->hide();
    tree_->setMinimumWidth(150);
    tree_->setMaximumWidth(220);
    auto* pages = new QHBoxLayout;
    pages->addWidget(tree_);
    pages->addWidget(stack_, 1);
    buttons_ = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Apply | QDialogButtonBox::Cancel, this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(pages, 1);
    layout->addWidget(buttons_);
    // Pages apply before accept, so their settings are stored before done runs finish.
    connect(buttons_, &QDialogButtonBox::accepted, this, [this] {
        applyPages();
        accept();
    });
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons_->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, &Dialog::applyPages);
    connect(tree_, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem* current, QTreeWidgetItem*) { on_tree_currentItemChanged(current); });
    // Through a lambda, so that a derived dialog's translate runs.
    connect(&translation::Manager::singleton(), &translation::Manager::languageChanged, this, [this] { translate(); });
}

Dialog::~Dialog() = default;

QTreeWidgetItem* Dialog::addPage(Page* page, QTreeWidgetItem* parentItem) {
    // A null parentItem makes the item top-level.
    auto* item = parentItem ? new QTreeWidgetItem(parentItem) : new QTreeWidgetItem(tree_);
    item->setText(0, page->windowTitle());
    pages_.append(page);
    pageOfItem_.insert(item, page);
    stack_->addWidget(page);
    // The filter lets eventFilter see each page's WindowTitleChange.
    page->installEventFilter(this);
    if (parentItem)
        parentItem->setExpanded(true);
    // The first added page becomes current, which makes currentItemChanged show it.
    if (pages_.size() == 1)
        tree_->setCurrentItem(item);
    return item;
}

void Dialog::applyPages() {
    for (Page* page : pages_)
        page->apply();
}

Page* Dialog::currentPage() const { return qobject_cast<Page*>(stack_->currentWidget()); }

// An unknown page leaves the selection as it is.
void Dialog::setCurrentPage(Page* page) {
    for (auto it = pageOfItem_.cbegin(); it != pageOfItem_.cend(); ++it)
        if (it.value() == page)
            tree_->setCurrentItem(it.key());
}

void Dialog::translate() {
    for (auto it = pageOfItem_.cbegin(); it != pageOfItem_.cend(); ++it)
        it.key()->setText(0, it.value()->windowTitle());
}

// Accept, reject and Escape all end here, so finish runs on every close.
void Dialog::done(int result) {
    for (Page* page : pages_)
        page->finish();
    QDialog::done(result);
}

bool Dialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::WindowTitleChange)
        for (auto it = pageOfItem_.cbegin(); it != pageOfItem_.cend(); ++it)
            if (it.value() == watched)
                it.key()->setText(0, it.value()->windowTitle());
    // Events are only observed here and are never consumed.
    return QDialog::eventFilter(watched, event);
}

void Dialog::on_tree_currentItemChanged(QTreeWidgetItem* current) {
    // value returns null for an item without a page, such as a cleared current item, leaving the
    // stack unchanged.
    if (Page* page = pageOfItem_.value(current))
        stack_->setCurrentWidget(page);
}

} // namespace option
} // namespace gui
} // namespace qt
} // namespace orvek
