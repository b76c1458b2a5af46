/*
 * A QLabel that holds a URL, shows it as a tooltip with a pointing cursor, and on a left-button
 * release opens it and emits clicked with openUrl's result.
 */
#include <orvek/qt/gui/widgets/HyperLabel.h>

#include <orvek/qt/Desktop.h>

#include <QMouseEvent>

namespace orvek {
namespace qt {
namespace gui {
namespace widgets {

HyperLabel::HyperLabel(QWidget* parent) : QLabel(parent) {}

HyperLabel::~HyperLabel() = default;

void HyperLabel::setUrl(const QUrl& url) {
    url_ = url;
    setToolTip(url.toString());
    setCursor(url.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
}

void HyperLabel::mouseReleaseEvent(QMouseEvent* event) {
    // A release outside the label cancels, as with a button.
    if (event->button() == Qt::LeftButton && !url_.isEmpty() && rect().contains(event->pos())) {
        emit clicked(openUrl(url_));
        event->accept();
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

} // namespace widgets
} // namespace gui
} // namespace qt
} // namespace orvek
