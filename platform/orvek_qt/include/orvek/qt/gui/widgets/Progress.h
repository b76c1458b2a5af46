#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace orvek {
namespace qt {
namespace gui {
namespace widgets {

/// A busy indicator for work of unknown length: a title above a moving bar, with an optional Cancel
/// button beside it. The widget does not end the work itself: Cancel only emits cancel, and whoever
/// started the work ends it (usually by deleting the widget).
class Progress : public QWidget {
    Q_OBJECT

public:
    /// With `cancelButton` a Cancel button is shown beside the bar.
    Progress(QWidget* parent, bool cancelButton, const QString& title);
    ~Progress() override;

    void setTitle(const QString& title);
    QString title() const;
    /// The Cancel button; null when the widget has none.
    QPushButton* cancelButton() const { return cancel_; }

public slots:
    /// Sets the button's text in the current language.
    void translate();

signals:
    /// The user pressed Cancel; emitted once per press.
    void cancel();

private:
    QLabel* title_;
    QProgressBar* bar_;
    QPushButton* cancel_ = nullptr;
};

} // namespace widgets
} // namespace gui
} // namespace qt
} // namespace orvek
