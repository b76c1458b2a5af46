#pragma once

#include <QPixmap>
#include <QPushButton>

namespace wirebench {
namespace project {

/// The flat button in the top-right corner of a project's view that closes the current tab. It shows
/// a second picture while the mouse is over it, and Ctrl+Shift+W clicks it (clicked() is emitted for
/// both). The view connects clicked() to its slot that closes the current tab.
class ViewCloseButton : public QPushButton {
    Q_OBJECT

public:
    explicit ViewCloseButton(QWidget* parent);
    ~ViewCloseButton() override;

public slots:
    /// Sets the tool tip in the current language.
    void translate();

protected:
    void enterEvent(QEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QPixmap normal_;
    QPixmap hover_;
};

} // namespace project
} // namespace wirebench
