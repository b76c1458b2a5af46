#pragma once

#include <QString>
#include <QWidget>

class QLabel;
class QTextEdit;

namespace luascriptui {

/// A label above a plain-text editor of Lua code in a fixed-pitch font with Lua highlighting; tabs are four
/// blanks wide, and neither rich text nor drops are accepted.
class LabeledCodeEdit : public QWidget {
    Q_OBJECT

public:
    explicit LabeledCodeEdit(QWidget* parent = nullptr);
    ~LabeledCodeEdit() override;

    /// The plain text.
    QString text() const;
    /// Shows the text without announcing it (no textChanged follows).
    void setText(const QString& text);
    /// The label becomes the text followed by ":".
    void setLabel(const QString& text);

    QTextEdit* editor() const { return edit_; }
    QLabel* label() const { return label_; }

signals:
    /// The user changed the text.
    void textChanged();

private:
    QLabel* label_;
    QTextEdit* edit_;
};

} // namespace luascriptui
