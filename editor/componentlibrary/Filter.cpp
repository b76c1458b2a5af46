/*
 * Builds the search row and debounces its text. Each textChanged restarts one coarse timer, and
 * the current text is emitted only when that timer fires. So quickly typing "abc" gives a single
 * filterTermChanged("abc"), not three. The texts are set at construction and again on every
 * language change.
 */
#include <editor/componentlibrary/Filter.h>

#include <orvek/qt/translation/Manager.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTimerEvent>
#include <QToolButton>

namespace wirebench {
namespace componentlibrary {

Filter::Filter(QWidget* parent)
    : QWidget(parent), label_(new QLabel(this)), lineEdit_(new QLineEdit(this)), clearButton_(new QToolButton(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(label_);
    layout->addWidget(lineEdit_);
    layout->addWidget(clearButton_);
    // The buddy lets the label's "&S" mnemonic move the focus into the line edit.
    label_->setBuddy(lineEdit_);
    clearButton_->setText(QStringLiteral("X"));
    connect(lineEdit_, &QLineEdit::textChanged, this, &Filter::on_lineEditTextChanged);
    connect(clearButton_, &QToolButton::clicked, lineEdit_, &QLineEdit::clear);
    connect(&orvek::qt::translation::Manager::singleton(), &orvek::qt::translation::Manager::languageChanged, this,
            &Filter::translate);
    translate();
}

Filter::~Filter() = default;

void Filter::translate() {
    label_->setText(tr("&Search:"));
    lineEdit_->setToolTip(tr("Enter search term"));
    clearButton_->setToolTip(tr("Clear search query"));
}

void Filter::on_lineEditTextChanged(const QString&) {
    // timerId_ holds the one live timer or -1. A keystroke 200 ms into a delay cancels it, and the
    // 350 ms start over.
    if (timerId_ != -1)
        killTimer(timerId_);
    timerId_ = startTimer(350, Qt::CoarseTimer);
}

void Filter::timerEvent(QTimerEvent* event) {
    // Timers this widget did not start here go on to QWidget.
    if (event->timerId() != timerId_) {
        QWidget::timerEvent(event);
        return;
    }
    // Qt timers repeat, so this one is killed to fire only once per pause.
    killTimer(timerId_);
    timerId_ = -1;
    emit filterTermChanged(lineEdit_->text());
}

} // namespace componentlibrary
} // namespace wirebench
