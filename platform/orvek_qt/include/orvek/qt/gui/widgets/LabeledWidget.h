#pragma once

#include <QString>
#include <QWidget>

class QHBoxLayout;
class QLabel;

namespace orvek {
namespace qt {
namespace gui {
namespace widgets {

/// A label in front of one input widget, side by side without margins; the base of the labelled
/// spin boxes. The label is the input's buddy, so its shortcut letter focuses the input. Enabling or
/// disabling the labelled widget (QWidget::setEnabled) changes label and input together.
class LabeledWidget : public QWidget {
    Q_OBJECT

public:
    ~LabeledWidget() override;

    /// Sets the label's text (shown as given; a caller that wants a colon adds it).
    void setLabelText(const QString& text);
    QString labelText() const;
    QLabel* label() const { return label_; }

protected:
    /// A labelled widget whose input the subclass adds with setInput.
    explicit LabeledWidget(QWidget* parent);
    /// Places the input after the label and makes it the label's buddy and the focus proxy.
    void setInput(QWidget* input);

private:
    QHBoxLayout* layout_;
    QLabel* label_;
};

} // namespace widgets
} // namespace gui
} // namespace qt
} // namespace orvek
