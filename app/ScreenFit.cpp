/*
 * Keeps window rectangles on the screens that exist now: a stored rectangle is moved, and shrunk
 * if needed, onto the area it overlaps most, and a first start gets a centred share of one area.
 */
#include "app/ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>

QRect FitIntoScreens(const QRect& rect, const QList<QRect>& available)
{
    if (available.isEmpty())
        return rect;
    const QRect* best = &available.front();
    long long bestArea = -1;
    for (const QRect& area : available) {
        if (area.contains(rect))
            return rect;
        const QRect overlap = area.intersected(rect);
        // The product is taken in long long so it cannot overflow; bestArea starts at -1 so the
        // first area wins even with no overlap.
        const long long size = overlap.isEmpty() ? 0 : static_cast<long long>(overlap.width()) * overlap.height();
        if (size > bestArea) {
            bestArea = size;
            best = &area;
        }
    }
    QRect fitted(rect.topLeft(), rect.size().boundedTo(best->size()));
    // right() is left + width - 1, so for an area spanning 0 to 1919 and a width of 800 the left
    // edge is at most 1120.
    fitted.moveLeft(std::clamp(fitted.left(), best->left(), best->right() - fitted.width() + 1));
    fitted.moveTop(std::clamp(fitted.top(), best->top(), best->bottom() - fitted.height() + 1));
    return fitted;
}

QList<QRect> AvailableScreenAreas()
{
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    return areas;
}

QRect FirstStartGeometry(const QRect& available, const QSize& design)
{
    if (available.isEmpty())
        return QRect(QPoint(), design);
    // For a 1920×1080 area this is 1536×864, raised to the design size if smaller and capped by
    // the area.
    const QSize share(available.width() * 4 / 5, available.height() * 4 / 5);
    QRect rect(QPoint(), share.expandedTo(design).boundedTo(available.size()));
    rect.moveCenter(available.center());
    return rect;
}
