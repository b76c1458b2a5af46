#pragma once

#include <QLabel>
#include <QUrl>

namespace orvek {
namespace qt {
namespace gui {
namespace widgets {

/// A label showing a picture that opens its link with the desktop's viewer (orvek::qt::openUrl) when it
/// is clicked with the left button. The mouse pointer is a pointing hand while a link is set.
class HyperLabel : public QLabel {
    Q_OBJECT

public:
    explicit HyperLabel(QWidget* parent = nullptr);
    ~HyperLabel() override;

    void setUrl(const QUrl& url);
    QUrl url() const { return url_; }

signals:
    /// The link was handed to the desktop (`opened` false when that failed).
    void clicked(bool opened);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QUrl url_;
};

} // namespace widgets
} // namespace gui
} // namespace qt
} // namespace orvek
