#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

namespace wirebench {
namespace componentlibrary {

/// The search field of the component library: a label "&Search:", a line edit and a button that clears
/// it. A change of the text is passed on as filterTermChanged once the text has rested for 350 ms; each
/// change restarts that delay. The library widget does not place it.
class Filter : public QWidget {
    Q_OBJECT

public:
    explicit Filter(QWidget* parent);
    ~Filter() override;

    QLineEdit* lineEdit() const { return lineEdit_; }
    QToolButton* clearButton() const { return clearButton_; }

signals:
    /// The text of the line edit, 350 ms after its last change.
    void filterTermChanged(const QString& filterTerm);

public slots:
    /// Sets the texts and tool tips in the current language.
    void translate();
    /// Stops the running delay, if any, and starts a new one of 350 ms.
    void on_lineEditTextChanged(const QString& text);

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    QLabel* label_;
    QLineEdit* lineEdit_;
    QToolButton* clearButton_;
    int timerId_ = -1;
};

} // namespace componentlibrary
} // namespace wirebench
