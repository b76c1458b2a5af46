#pragma once

#include <orvek/qt/gui/widgets/LabeledWidget.h>

class QLineEdit;

namespace orvek {
namespace qt {
namespace gui {
namespace widgets {

/// A label and a one-line text field. textChanged and editingFinished forward the field's, so blocking the labelled
/// widget's signals (QSignalBlocker on it) silences them while the text is set from outside.
class LabeledLineEdit : public LabeledWidget {
    Q_OBJECT

public:
    explicit LabeledLineEdit(QWidget* parent = nullptr);
    ~LabeledLineEdit() override;

    QLineEdit* lineEdit() const { return lineEdit_; }

    QString text() const;
    void setText(const QString& text);

signals:
    /// The field's text changed (by the user or by setText).
    void textChanged(const QString& text);
    /// The user ended editing (return or focus loss).
    void editingFinished();

private:
    QLineEdit* lineEdit_;
};

} // namespace widgets
} // namespace gui
} // namespace qt
} // namespace orvek
