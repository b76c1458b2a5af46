#pragma once

// What the tests of the navigation dialogs share besides uitest: the German texts of a unit folder's catalogue, so a
// dialog can be opened in German as the editor shows it, and a look into the drawing of a path view.

#include <uitest/UiTest.h>

#include <orvek/qt/graphics/PolylineItem.h>
#include <orvek/qt/graphics/SimpleView.h>
#include <orvek/qt/translation/Container.h>
#include <orvek/qt/translation/Loader.h>

#include <QGraphicsEllipseItem>
#include <QGraphicsScene>
#include <QString>

#include <cstdlib>
#include <initializer_list>
#include <vector>

namespace navuitest {

/// Gives the host the German translation of each text from the catalogue of the unit folder
/// vanview2/units/navigation/<folder> of the checkout; a text the catalogue lacks fails the test.
inline void speakGerman(plugtest::FakeUnitHost& host, const char* folder, std::initializer_list<const char*> texts) {
    const char* source = std::getenv("VANVIEW_SOURCE_DIR");
    if (!source)
        source = VANVIEW_SOURCE_DIR;
    orvek::qt::translation::Loader loader;
    const QString path = QString::fromLocal8Bit(source) + QStringLiteral("/vanview2/units/navigation/") +
                         QString::fromLatin1(folder) + QStringLiteral("/unit.xml");
    ASSERT_TRUE(loader.load(path)) << loader.currentError().toStdString();
    for (const char* text : texts) {
        const QString german = loader.container()->translate(QString(), QString::fromUtf8(text), QStringLiteral("de"));
        EXPECT_FALSE(german.isEmpty()) << "no German for " << text;
        host.translations[QString::fromUtf8(text)] = german;
    }
    host.language = QStringLiteral("de");
}

/// The scene the path view of the widget shows (its child "pathView").
inline QGraphicsScene* pathScene(const QWidget& widget) {
    auto* view = uitest::child<orvek::qt::graphics::SimpleView>(widget, "pathView");
    return view ? view->scene() : nullptr;
}

/// The circles (and wedges) of the scene whose rectangle is `rect`, at that Z value, in the order they were added.
inline std::vector<QGraphicsEllipseItem*> circles(const QGraphicsScene& scene, const QRectF& rect, qreal z) {
    std::vector<QGraphicsEllipseItem*> found;
    for (QGraphicsItem* item : scene.items(Qt::AscendingOrder))
        if (auto* circle = dynamic_cast<QGraphicsEllipseItem*>(item))
            if (circle->rect() == rect && circle->zValue() == z)
                found.push_back(circle);
    return found;
}

/// The polylines of the scene, in the order they were added.
inline std::vector<orvek::qt::graphics::PolylineItem*> polylines(const QGraphicsScene& scene) {
    std::vector<orvek::qt::graphics::PolylineItem*> found;
    for (QGraphicsItem* item : scene.items(Qt::AscendingOrder))
        if (auto* line = dynamic_cast<orvek::qt::graphics::PolylineItem*>(item))
            found.push_back(line);
    return found;
}

/// The positions of the items, in order.
template <class Item>
std::vector<QPointF> positions(const std::vector<Item*>& items) {
    std::vector<QPointF> at;
    for (const Item* item : items)
        at.push_back(item->pos());
    return at;
}

/// Whether the item's rectangle in scene coordinates is inside the view's viewport.
inline bool inView(const orvek::qt::graphics::SimpleView& view, const QGraphicsItem& item) {
    return view.viewport()->rect().contains(view.mapFromScene(item.sceneBoundingRect()).boundingRect());
}

} // namespace navuitest
