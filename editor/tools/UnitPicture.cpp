// wb_unitpicture: draws the picture of a unit or device type for the data folder: a rounded tile in a colour
// with a short label, so that every type the component library lists has a picture of its own.
//
//   wb_unitpicture <out.png> <label> <colour> [size]
//
// The label is one to four characters ("Lua", "Cam"); the colour anything QColor reads ("#3a7bd5", "darkgreen");
// the size defaults to 32 pixels. The pictures in vanview2/ were drawn with it.
#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <cstdio>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    if (argc < 4 || argc > 5) {
        std::fprintf(stderr, "usage: wb_unitpicture <out.png> <label> <colour> [size]\n");
        return 1;
    }
    const QString label = QString::fromUtf8(argv[2]);
    const QColor colour(QString::fromUtf8(argv[3]));
    const int size = argc == 5 ? QString(argv[4]).toInt() : 32;
    if (!colour.isValid() || size < 8 || size > 512 || label.isEmpty()) {
        std::fprintf(stderr, "wb_unitpicture: a colour QColor reads, a size of 8 to 512 and a label are needed\n");
        return 1;
    }
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath tile;
    const qreal margin = size / 16.0;
    tile.addRoundedRect(QRectF(margin, margin, size - 2 * margin, size - 2 * margin), size / 6.0, size / 6.0);
    QLinearGradient shade(0, 0, 0, size);
    shade.setColorAt(0, colour.lighter(130));
    shade.setColorAt(1, colour.darker(120));
    painter.fillPath(tile, shade);
    painter.setPen(QPen(colour.darker(160), qMax(1.0, size / 32.0)));
    painter.drawPath(tile);
    QFont font("DejaVu Sans");
    font.setBold(true);
    font.setPixelSize(label.size() <= 2 ? size * 7 / 16 : label.size() == 3 ? size * 5 / 16 : size * 4 / 16);
    painter.setFont(font);
    painter.setPen(colour.lightness() > 150 ? Qt::black : Qt::white);
    painter.drawText(QRectF(0, 0, size, size), Qt::AlignCenter, label);
    painter.end();
    if (!image.save(QString::fromUtf8(argv[1]), "PNG")) {
        std::fprintf(stderr, "wb_unitpicture: cannot write %s\n", argv[1]);
        return 2;
    }
    return 0;
}
