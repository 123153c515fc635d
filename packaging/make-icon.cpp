// Draws the program icon (the shapes of pelomar.svg) as a 48 x 48 PNG with QPainter, so that the PNG needs
// no SVG renderer. Run it again after changing pelomar.svg; the PNG is committed, the build does not need it:
//   cmake --build build --target pelomar_make_icon
//   build/pelomar_make_icon packaging/pelomar.png

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QRectF>

#include <cstdio>
#include <initializer_list>

namespace {

QPolygonF polygon(std::initializer_list<QPointF> points)
{
    return QPolygonF(QList<QPointF>(points));
}

void shape(QPainter &p, const QPolygonF &outline, const char *fill, const char *stroke, qreal width = 1.0)
{
    p.setPen(QPen(QColor(QLatin1String(stroke)), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(fill ? QBrush(QColor(QLatin1String(fill))) : QBrush(Qt::NoBrush));
    p.drawPolygon(outline);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "Aufruf: %s ZIEL.png\n", argv[0]);
        return 2;
    }
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        shape(p,
            polygon({ { 5.5, 10.5 }, { 16.5, 10.5 }, { 19.5, 13.5 }, { 42.5, 13.5 }, { 42.5, 40.5 },
                { 5.5, 40.5 } }),
            "#c98a1b", "#7a4e05");
        shape(p, QPolygonF(QRectF(9.5, 16.5, 29, 10)), "#ffffff", "#8c8c8c");
        shape(p, polygon({ { 3.5, 21.5 }, { 44.5, 21.5 }, { 42.5, 42.5 }, { 5.5, 42.5 } }), "#f2b632",
            "#7a4e05");
        p.setPen(QPen(QColor(QLatin1String("#f8d47a")), 1.0));
        p.drawLine(QPointF(5.5, 23.5), QPointF(42.5, 23.5));
        const QPolygonF arrow = polygon({ { 20.5, 2.5 }, { 27.5, 2.5 }, { 27.5, 17.5 }, { 34.5, 17.5 },
            { 24, 30.5 }, { 13.5, 17.5 }, { 20.5, 17.5 } });
        shape(p, arrow, nullptr, "#ffffff", 3.0);
        shape(p, arrow, "#2e9e44", "#1d6b2c");
    }
    if (!image.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "%s kann nicht geschrieben werden.\n", argv[1]);
        return 1;
    }
    return 0;
}
