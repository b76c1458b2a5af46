#include <editor/sdf/schematic/Shadow.h>

#include <QColor>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsItem>

namespace wirebench {
namespace sdf {
namespace schematic {

void setShadowEnabled(QGraphicsItem* item, bool on) {
    if (!on) {
        item->setGraphicsEffect(nullptr);
        return;
    }
    auto* shadow = new QGraphicsDropShadowEffect;
    shadow->setOffset(2.0, 3.0);
    shadow->setBlurRadius(3.0);
    shadow->setColor(QColor(127, 127, 127));
    item->setGraphicsEffect(shadow);  // the item owns it and deletes the one it had
}

} // namespace schematic
} // namespace sdf
} // namespace wirebench
