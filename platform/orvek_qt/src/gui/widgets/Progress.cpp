/*
 * An indeterminate busy bar with a title above it and, if the constructor asks for one, a Cancel
 * button whose clicks are emitted as cancel. The button's text is set again on every language
 * change from the translation manager.
 */
#include <orvek/qt/gui/widgets/Progress.h>
#include <orvek/qt/translation/Manager.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace orvek {
namespace qt {
namespace gui {
namespace widgets {

Progress::Progress(QWidget* parent, bool cancelButton, const QString& title)
    : QWidget(parent), title_(new QLabel(title, this)), bar_(new QProgressBar(this)) {
    bar_->setRange(0, 0); // no end known: the bar moves to and fro
    bar_->setTextVisible(false);
    auto* row = new QHBoxLayout;
    row->addWidget(bar_, 1);
    if (cancelButton) {
        cancel_ = new QPushButton(this);
        row->addWidget(cancel_);
        connect(cancel_, &QPushButton::clicked, this, &Progress::cancel);
    }
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(title_);
    layout->addLayout(row);
    // The stretch keeps title and bar together at the top when the widget is taller than they
    // need.
    layout->addStretch(1);
    connect(&translation::Manager::singleton(), &translation::Manager::languageChanged, this, &Progress::translate);
    translate();
}

Progress::~Progress() = default;

void Progress::setTitle(const QString& title) { title_->setText(title); }

QString Progress::title() const { return title_->text(); }

void Progress::translate() {
    if (cancel_)
        cancel_->setText(tr("Cancel"));
}

} // namespace widgets
} // namespace gui
} // namespace qt
} // namespace orvek
