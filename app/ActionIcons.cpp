/*
 * Paints each command icon into a transparent 20 by 20 pixmap with antialiasing and wraps it in a
 * QIcon. ActionIcon is the only entry point; Draw picks the shapes by kind, and several kinds
 * share the helpers TurnArrow, FolderShape and Triangle. All coordinates are pixels of that fixed
 * square, so changing kSize alone would leave the shapes at their old size in a corner, or
 * clipped. Each call paints a fresh pixmap; nothing is cached between calls.
 */
#include "app/ActionIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

// Side of the square pixmap; it matches the 20 by 20 icon size that the tool bars set in
// CommandActions.cpp.
constexpr int kSize = 20;

// kInk is used for most outlines and fills, kFolder for folder bodies (with a darker edge), and
// kPaper for page backgrounds.
const QColor kInk(40, 60, 110);
const QColor kFolder(230, 180, 60);
const QColor kPaper(250, 250, 250);

// A curved arrow around the centre, turning clockwise or counter-clockwise.
void TurnArrow(QPainter& p, bool clockwise)
{
    // The arc's bounding square spans 4 to 16 on both axes, so it is centred on (10, 10) with
    // radius 6.
    const QRectF arc(4, 4, 12, 12);
    p.setPen(QPen(kInk, 2));
    p.setBrush(Qt::NoBrush);
    // Angles are in sixteenths of a degree, and a negative span runs clockwise. The clockwise arc
    // starts at 200° and sweeps −250°; the other starts at −20° and sweeps +250°. This makes the
    // two arcs mirror images across x = 10.
    p.drawArc(arc, clockwise ? 200 * 16 : -20 * 16, clockwise ? -250 * 16 : 250 * 16);
    // The arrow head at the end of the arc.
    QPainterPath head;
    // The two heads mirror each other under x → 20 − x, as the arcs do: for example, 16 becomes 4
    // and 11 becomes 9.
    if (clockwise) {
        head.moveTo(16, 3);
        head.lineTo(17, 10);
        head.lineTo(11, 7);
    } else {
        head.moveTo(4, 3);
        head.lineTo(3, 10);
        head.lineTo(9, 7);
    }
    head.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawPath(head);
}

// Draws a folder inside r: a tab along the left 40% of the width sits 2 pixels below r's top, then
// slopes down to the body at 50%. The body runs from 4 pixels below r's top to r's bottom.
void FolderShape(QPainter& p, const QRectF& r)
{
    QPainterPath path;
    path.moveTo(r.left(), r.top() + 2);
    path.lineTo(r.left() + r.width() * 0.4, r.top() + 2);
    path.lineTo(r.left() + r.width() * 0.5, r.top() + 4);
    path.lineTo(r.right(), r.top() + 4);
    path.lineTo(r.right(), r.bottom());
    path.lineTo(r.left(), r.bottom());
    path.closeSubpath();
    p.setPen(QPen(kFolder.darker(150), 1));
    p.setBrush(kFolder);
    p.drawPath(path);
}

// Draws a filled triangle with no outline. It leaves the pen off and the brush set to colour, so a
// caller that draws lines afterwards must set its own pen.
void Triangle(QPainter& p, QPointF a, QPointF b, QPointF c, const QColor& colour)
{
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(QPolygonF({ a, b, c }));
}

void Draw(QPainter& p, TActionIcon kind)
{
    switch (kind) {
    case TActionIcon::None:
        break;
    case TActionIcon::Back:
        Triangle(p, { 3, 10 }, { 11, 3 }, { 11, 17 }, kInk);
        // The shaft rectangle, x 10 to 17, overlaps the base of the left-pointing head, so the two
        // read as one arrow.
        p.fillRect(QRectF(10, 7.5, 7, 5), kInk);
        break;
    case TActionIcon::ViewType:
        // Four 6-pixel squares on an 8-pixel pitch: they start at 3 and 11 and end at 9 and 17 on
        // each axis.
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                p.fillRect(QRectF(3 + x * 8, 3 + y * 8, 6, 6), kInk);
        break;
    case TActionIcon::FolderView:
        FolderShape(p, QRectF(2, 3, 16, 13));
        break;
    case TActionIcon::InfoView:
        p.setPen(QPen(kInk, 1));
        p.setBrush(kPaper);
        // Half-pixel offsets put 1-pixel outlines on pixel centres, so they stay crisp under
        // antialiasing.
        p.drawRect(QRectF(3.5, 2.5, 13, 15));
        for (int i = 0; i < 4; ++i)
            p.drawLine(QPointF(6, 6 + i * 3), QPointF(14, 6 + i * 3));
        break;
    case TActionIcon::NewFolder:
        // The folder is smaller and lower than in FolderView, leaving the top-right corner for a
        // green plus centred on (15, 5).
        FolderShape(p, QRectF(2, 5, 14, 12));
        p.setPen(QPen(QColor(30, 140, 30), 2));
        p.drawLine(QPointF(15, 1), QPointF(15, 9));
        p.drawLine(QPointF(11, 5), QPointF(19, 5));
        break;
    case TActionIcon::Mirror:
        Triangle(p, { 2, 10 }, { 8, 4 }, { 8, 16 }, kInk);
        Triangle(p, { 18, 10 }, { 12, 4 }, { 12, 16 }, kInk.lighter(170));
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        // The dotted line at x = 10 is the mirror axis; the lighter triangle is the reflected
        // copy.
        p.drawLine(QPointF(10, 2), QPointF(10, 18));
        break;
    case TActionIcon::Flip:
        Triangle(p, { 10, 2 }, { 4, 8 }, { 16, 8 }, kInk);
        Triangle(p, { 10, 18 }, { 4, 12 }, { 16, 12 }, kInk.lighter(170));
        p.setPen(QPen(Qt::black, 1, Qt::DotLine));
        p.drawLine(QPointF(2, 10), QPointF(18, 10));
        break;
    case TActionIcon::RotateLeft:
        TurnArrow(p, false);
        break;
    case TActionIcon::RotateRight:
        TurnArrow(p, true);
        break;
    case TActionIcon::Lossless:
        TurnArrow(p, true);
        p.setPen(QPen(QColor(170, 30, 30), 1));
        p.setFont(QFont(p.font().family(), 5, QFont::Bold));
        p.drawText(QRectF(0, 11, 20, 9), Qt::AlignCenter, QStringLiteral("JPG"));
        break;
    case TActionIcon::Marker:
        p.setPen(QPen(kInk, 1));
        p.setBrush(kPaper);
        p.drawRect(QRectF(2.5, 2.5, 12, 15));
        p.setPen(QPen(QColor(170, 30, 30), 2));
        p.drawLine(QPointF(9, 16), QPointF(18, 6));
        break;
    case TActionIcon::Refresh: {
        p.setPen(QPen(QColor(30, 140, 30), 2));
        p.setBrush(Qt::NoBrush);
        // The arc starts at the top (90°) and sweeps 270° counter-clockwise. This leaves the
        // top-right quarter open, which is where the head triangle sits.
        p.drawArc(QRectF(4, 4, 12, 12), 90 * 16, 270 * 16);
        Triangle(p, { 10, 1 }, { 15, 4 }, { 10, 8 }, QColor(30, 140, 30));
        break;
    }
    case TActionIcon::Fit:
        p.setPen(QPen(kInk, 1.5));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(3, 3, 14, 14));
        Triangle(p, { 5, 5 }, { 10, 5 }, { 5, 10 }, kInk);
        Triangle(p, { 15, 15 }, { 10, 15 }, { 15, 10 }, kInk);
        break;
    case TActionIcon::ActualSize:
        p.setPen(QPen(kInk, 1));
        p.setFont(QFont(p.font().family(), 6, QFont::Bold));
        p.drawText(QRectF(0, 0, 20, 20), Qt::AlignCenter, QStringLiteral("1:1"));
        break;
    case TActionIcon::Previous:
        Triangle(p, { 4, 10 }, { 15, 3 }, { 15, 17 }, kInk);
        break;
    case TActionIcon::Next:
        Triangle(p, { 16, 10 }, { 5, 3 }, { 5, 17 }, kInk);
        break;
    case TActionIcon::Check:
        // Round caps and joins keep the thick tick's ends and bend smooth.
        p.setPen(QPen(QColor(200, 30, 30), 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPolyline(QPolygonF({ QPointF(4, 10), QPointF(8, 15), QPointF(16, 4) }));
        break;
    case TActionIcon::Copy:
        p.setPen(QPen(kInk, 1));
        p.setBrush(kPaper);
        p.drawRect(QRectF(2.5, 2.5, 10, 12));
        // The second page is drawn over the first, and its kPaper fill hides the first where they
        // overlap.
        p.drawRect(QRectF(7.5, 5.5, 10, 12));
        break;
    }
}

} // namespace

// Returns a null QIcon for None, so Draw never sees that kind. Any other kind gets a pixmap filled
// transparent first, so only the painted shapes show.
QIcon ActionIcon(TActionIcon kind)
{
    if (kind == TActionIcon::None)
        return {};
    QPixmap pixmap(kSize, kSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    Draw(painter, kind);
    // Ends painting before the pixmap goes into the QIcon, so the icon is built from the finished
    // picture.
    painter.end();
    return QIcon(pixmap);
}
