/*
 * Implements a scrolling, zooming view of an owned bitmap that Qt paints through a QImage sharing
 * the bitmap's memory. Every change to the picture goes through PictureChanged: rewrap the QImage,
 * refit if automatic fitting is on, settle the scroll ranges, then repaint. Paints below 100% are
 * scaled into a scratch buffer, split over threads for large areas; paints at 100% or more draw
 * the source pixels directly. Mouse state (pressed_, dragging_) separates clicks, which zoom, from
 * drags, which scroll. keysDown_ makes sure a key release is reported only after its press was
 * seen.
 */
#include "imaging/ui/PictureView.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QRegion>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <future>
#include <thread>
#include <vector>

#include "imaging/BitmapTransform.h"
#include "imaging/ViewScale.h"

namespace {

// A magnifier with a plus or a minus, hot spot at the lens centre.
QCursor MakeZoomCursor(bool zoomOut)
{
    // A 32 × 32 transparent pixmap; the lens is drawn twice, black over white.
    QPixmap pixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(12, 12);
    // Pass 0 draws a 4-pixel white stroke and pass 1 a 2-pixel black one over it, leaving a white
    // rim around the black lines.
    for (int pass = 0; pass < 2; ++pass) {
        // A white outline first so the cursor shows on the black background.
        QPen pen(pass == 0 ? Qt::white : Qt::black, pass == 0 ? 4.0 : 2.0);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(centre, 8, 8);
        // The handle runs down-right from the lens. The next line is the minus bar, and a zoom-in
        // cursor adds the vertical bar to make a plus.
        p.drawLine(QPointF(18, 18), QPointF(28, 28));
        p.drawLine(QPointF(8, 12), QPointF(16, 12));
        if (!zoomOut)
            p.drawLine(QPointF(12, 8), QPointF(12, 16));
    }
    p.end();
    // The hot spot (12, 12) is the lens centre, where the circle was drawn.
    return QCursor(pixmap, 12, 12);
}

// A QImage over the bitmap's own memory. The const-data constructor never
// takes ownership and never writes; a non-const use would detach a copy.
QImage Wrap(const imaging::Bitmap& bitmap)
{
    // 32-bit bitmaps are read as premultiplied ARGB32, whose bytes on a little-endian machine are
    // blue, green, red, alpha. 24-bit bitmaps are read as BGR888.
    const QImage::Format format
        = bitmap.BitsPerPixel() == 32 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_BGR888;
    return QImage(bitmap.Data(), bitmap.Width(), bitmap.Height(), bitmap.Stride(), format);
}

} // namespace

// Both zoom cursors are built once here; UpdateCursor only switches between them.
PictureView::PictureView(QWidget* parent)
    : QAbstractScrollArea(parent)
    , zoomInCursor_(MakeZoomCursor(false))
    , zoomOutCursor_(MakeZoomCursor(true))
{
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Window, Qt::black);
    viewport()->setPalette(palette);
    // paintEvent covers every exposed pixel itself, with black or the picture, so Qt need not
    // erase the viewport first.
    viewport()->setAutoFillBackground(false);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Tracking delivers moves without a button, so the cursor can follow Shift as the pointer
    // moves.
    viewport()->setMouseTracking(true);
    viewport()->setCursor(zoomInCursor_);
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
}

QSize PictureView::sizeHint() const
{
    return { 640, 480 };
}

// --- The displayed picture ---

void PictureView::SetBitmap(imaging::Bitmap bitmap)
{
    bitmap_ = std::move(bitmap);
    PictureChanged();
}

imaging::Bitmap PictureView::ExchangeBitmap(imaging::Bitmap bitmap)
{
    // Measured before the swap, because Fitted compares the zoom against the fit of the old
    // picture's size.
    const bool fitted = Fitted();
    const bool resized = bitmap.Width() != bitmap_.Width() || bitmap.Height() != bitmap_.Height();
    std::swap(bitmap_, bitmap);
    PictureChanged();
    // With automatic fitting on, PictureChanged has already refitted.
    if (fitted && resized && !autoFit_)
        Fit();
    return bitmap;
}

imaging::Bitmap PictureView::TakeBitmap()
{
    imaging::Bitmap out = std::move(bitmap_);
    // Reset after the move, so bitmap_ is a fresh empty bitmap whatever a moved-from one holds.
    bitmap_ = imaging::Bitmap();
    PictureChanged();
    return out;
}

void PictureView::Update()
{
    PictureChanged();
}

void PictureView::Clear()
{
    bitmap_ = imaging::Bitmap();
    PictureChanged();
}

void PictureView::SyncImage()
{
    // The wrapper is reused only if it still points at the same memory with the same width,
    // height, stride and depth. For example, a quarter turn of a 300 × 200 picture changes the
    // width, so the picture is wrapped again.
    const bool same = !image_.isNull() && image_.constBits() == bitmap_.Data() && image_.width() == bitmap_.Width()
        && image_.height() == bitmap_.Height() && image_.bytesPerLine() == bitmap_.Stride()
        && image_.depth() == bitmap_.BitsPerPixel();
    if (same)
        return;
    if (bitmap_.Empty()) {
        image_ = QImage();
        return;
    }
    image_ = Wrap(bitmap_);
}

void PictureView::PictureChanged()
{
    // Synced first so no repaint uses a QImage over memory the bitmap has given up. The current
    // scroll values are then clamped by LayOut to the new ranges.
    SyncImage();
    if (autoFit_)
        Fit();
    LayOut(horizontalScrollBar()->value(), verticalScrollBar()->value());
    viewport()->update();
}

// --- Turns ---

void PictureView::RotateClockwise(int quarterTurns)
{
    // A picture shown fitted stays fitted: a quarter turn would otherwise leave
    // a landscape photo's fit on a portrait one, larger than the view.
    const bool fitted = Fitted();
    // Fitted is read above, before the turn swaps width and height.
    imaging::RotateClockwise(bitmap_, quarterTurns);
    PictureChanged();
    if (fitted && !autoFit_)
        Fit();
}

void PictureView::Flip()
{
    imaging::FlipVertical(bitmap_);
    PictureChanged();
}

void PictureView::Mirror()
{
    imaging::MirrorHorizontal(bitmap_);
    PictureChanged();
}

// --- Geometry and zoom ---

imaging::ViewGeometry PictureView::Geometry() const
{
    imaging::ViewGeometry g;
    g.pictureWidth = bitmap_.Width();
    g.pictureHeight = bitmap_.Height();
    g.viewWidth = viewport()->width();
    g.viewHeight = viewport()->height();
    g.zoom = zoom_;
    g.scrollX = horizontalScrollBar()->value();
    g.scrollY = verticalScrollBar()->value();
    return g;
}

void PictureView::LayOut(int scrollX, int scrollY)
{
    // While set, resizeEvent and scrollContentsBy return at once. Setting ranges and values here
    // can raise both, and they would otherwise lay out again inside this call or scroll stale
    // content.
    layingOut_ = true;
    // Showing or hiding a scroll bar changes the viewport, so settle the ranges again.
    for (int pass = 0; pass < 3; ++pass) {
        const QSize before = viewport()->size();
        imaging::ViewGeometry g = Geometry();
        g.scrollX = scrollX;
        g.scrollY = scrollY;
        // Keeps the requested positions inside 0 to the maximum for this zoom and view.
        g.ClampScroll();
        horizontalScrollBar()->setRange(0, g.MaxScrollX());
        verticalScrollBar()->setRange(0, g.MaxScrollY());
        // A page is one view's width or height; at least 1 for a viewport of zero size.
        horizontalScrollBar()->setPageStep(std::max(1, g.viewWidth));
        verticalScrollBar()->setPageStep(std::max(1, g.viewHeight));
        horizontalScrollBar()->setValue(g.scrollX);
        verticalScrollBar()->setValue(g.scrollY);
        if (viewport()->size() == before)
            break;
    }
    layingOut_ = false;
}

void PictureView::ZoomAt(double percent, QPointF viewPoint)
{
    percent = imaging::ClampZoom(percent, bitmap_.Width(), bitmap_.Height());
    // A clamped result that is not positive, or NaN, which fails the comparison, leaves zoom and
    // scrolling unchanged.
    if (!(percent > 0))
        return;
    imaging::ViewGeometry g = Geometry();
    // ZoomAbout works out the scroll that keeps the picture point under viewPoint in place; LayOut
    // then clamps it to the new ranges.
    g.ZoomAbout(percent, { viewPoint.x(), viewPoint.y() });
    // Compared after clamping, so a request clamped to the current zoom emits nothing.
    const bool changed = percent != zoom_;
    zoom_ = percent;
    LayOut(g.scrollX, g.scrollY);
    viewport()->update();
    if (changed)
        emit ZoomChanged(zoom_);
}

void PictureView::SetZoom(double percent)
{
    // The equality test uses the unclamped request, and the zoom is then centred on the middle of
    // the viewport.
    if (!(percent > 0) || percent == zoom_)
        return;
    const QSize size = viewport()->size();
    ZoomAt(percent, QPointF(size.width() / 2.0, size.height() / 2.0));
}

void PictureView::Fit()
{
    // Fit into the whole client area, as it is once no scroll bar is needed.
    const QSize area = maximumViewportSize();
    const int zoom = imaging::FitZoom(bitmap_.Width(), bitmap_.Height(), area.width(), area.height());
    // A zoom of zero or less, as for an empty picture, leaves everything as it is.
    if (zoom <= 0)
        return;
    const bool changed = zoom != zoom_;
    zoom_ = zoom;
    // A fitted picture needs no scrolling, so both positions go back to 0.
    LayOut(0, 0);
    viewport()->update();
    if (changed)
        emit ZoomChanged(zoom_);
}

bool PictureView::Fitted() const
{
    const QSize area = maximumViewportSize();
    // An exact comparison with the whole-number fit, so a zoom such as 33.5 never counts as
    // fitted.
    return !bitmap_.Empty()
        && zoom_ == imaging::FitZoom(bitmap_.Width(), bitmap_.Height(), area.width(), area.height());
}

void PictureView::SetAutoFit(bool on)
{
    autoFit_ = on;
    if (on)
        Fit();
}

QSize PictureView::ClientSize() const
{
    return viewport()->size();
}

QPointF PictureView::ViewToPicture(QPointF viewPoint) const
{
    const auto p = Geometry().ViewToPicture({ viewPoint.x(), viewPoint.y() });
    return { p.x, p.y };
}

QPointF PictureView::PictureToView(QPointF picturePoint) const
{
    const auto p = Geometry().PictureToView({ picturePoint.x(), picturePoint.y() });
    return { p.x, p.y };
}

// --- Painting ---

void PictureView::paintEvent(QPaintEvent* event)
{
    // A caller may have replaced the pixels through MutableBitmap() without Update().
    SyncImage();
    QPainter painter(viewport());
    const QRect exposed = event->rect();
    const imaging::VisiblePart part
        = Geometry().Visible({ exposed.left(), exposed.top(), exposed.right() + 1, exposed.bottom() + 1 });
    if (part.source.Empty()) {
        painter.fillRect(exposed, Qt::black);
    } else if (zoom_ < 100) {
        PaintReduced(painter, exposed, part);
    } else {
        painter.fillRect(exposed, Qt::black);
        PaintEnlarged(painter, exposed, part);
    }
    // Sent last, so overlay marks are drawn over the finished picture.
    emit PaintOverlay(&painter);
}

// Reduced: averaged samples of just the exposed picture pixels, then one plain blit.
void PictureView::PaintReduced(QPainter& painter, const QRect& exposed, const imaging::VisiblePart& part)
{
    const imaging::ViewGeometry g = Geometry();
    // Whole view pixels of the picture's place, within the exposed rectangle.
    const QRect place = QRectF(part.target.left, part.target.top, part.target.Width(), part.target.Height())
                            .toAlignedRect()
                            .intersected(exposed);
    // The buffer only grows, and to at least the viewport's size, so later smaller exposures reuse
    // it.
    if (scratch_.width() < place.width() || scratch_.height() < place.height())
        scratch_ = QImage(place.size().expandedTo(viewport()->size()), QImage::Format_RGB32);
    uint32_t* pixels = reinterpret_cast<uint32_t*>(scratch_.bits());
    // Stride in 32-bit pixels rather than bytes, to index the uint32_t pointer.
    const int stride = static_cast<int>(scratch_.bytesPerLine() / 4);
    // Edge pixels the picture only partly covers stay black.
    for (int y = 0; y < place.height(); ++y)
        std::fill_n(pixels + static_cast<ptrdiff_t>(y) * stride, place.width(), 0xFF000000u);
    // Large areas are split into bands of rows computed side by side.
    const int bands = place.width() * place.height() >= 256 * 1024
        ? std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, 4)
        : 1;
    std::vector<std::future<void>> running;
    for (int band = 0; band < bands; ++band) {
        // Bands split the rows by integer division: 480 rows in 3 bands start at 0, 160 and 320,
        // and the last ends at 480.
        const int top = place.top() + place.height() * band / bands;
        const int bottom = place.top() + place.height() * (band + 1) / bands;
        const imaging::RectI area { place.left(), top, place.right() + 1, bottom };
        uint32_t* first = pixels + static_cast<ptrdiff_t>(top - place.top()) * stride;
        // Capturing g by reference holds because every future is waited on below before g goes out
        // of scope.
        const auto work = [this, &g, area, first, stride] {
            imaging::ScaleForView(bitmap_, g.Scale(), g.OriginX(), g.OriginY(), area, first, stride);
        };
        if (band + 1 == bands)
            work(); // the last band on this thread
        else
            running.push_back(std::async(std::launch::async, work));
    }
    // get() waits for each band and rethrows anything a worker threw.
    for (auto& f : running)
        f.get();
    // Only the top-left part of the scratch buffer that matches place holds this paint's pixels.
    painter.drawImage(place.topLeft(), scratch_, QRect(QPoint(0, 0), place.size()));
    // The exposed pixels outside the picture's place are filled black.
    const QRegion margins = QRegion(exposed).subtracted(place);
    for (const QRect& r : margins)
        painter.fillRect(r, Qt::black);
}

// Actual size or enlarged: whole source pixels as sharp squares, so detail can be checked.
void PictureView::PaintEnlarged(QPainter& painter, const QRect& exposed, const imaging::VisiblePart& part)
{
    const QRectF target(part.target.left, part.target.top, part.target.Width(), part.target.Height());
    const QRectF source(part.source.left, part.source.top, part.source.Width(), part.source.Height());
    // The target can start and end in the middle of a view pixel, so drawing is clipped to the
    // exposed area and the clip removed afterwards.
    painter.setClipRect(exposed);
    painter.drawImage(target, image_, source);
    painter.setClipping(false);
}

void PictureView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A resize raised by LayOut's own scroll bar changes is already being settled there.
    if (layingOut_)
        return;
    if (autoFit_)
        Fit();
    else
        LayOut(horizontalScrollBar()->value(), verticalScrollBar()->value());
}

void PictureView::scrollContentsBy(int dx, int dy)
{
    // LayOut's setValue calls end up here; shifting pixels then would move content that paintEvent
    // redraws anyway.
    if (layingOut_)
        return; // the caller repaints the whole view
    viewport()->scroll(dx, dy);
}

// --- Mouse and keys ---

void PictureView::wheelEvent(QWheelEvent* event)
{
    // Only the vertical delta counts; a purely horizontal wheel is ignored so the event can pass
    // on.
    const int delta = event->angleDelta().y();
    if (delta == 0) {
        event->ignore();
        return;
    }
    event->accept();
    const QPoint pos = event->position().toPoint();
    bool handled = false;
    // Receivers get the first say; a set flag skips the view's wheel zoom.
    emit WheelTurned(delta, pos, event->modifiers(), &handled);
    if (handled)
        return;
    autoFit_ = false;
    const double next = imaging::WheelZoomStep(zoom_, delta);
    if (next > 0)
        ZoomAt(next, event->position());
}

// The start point and scroll values are kept so each move can scroll by the total distance from
// the press, not step by step.
void PictureView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    pressed_ = true;
    dragging_ = false;
    pressPos_ = event->position().toPoint();
    pressScroll_ = QPoint(horizontalScrollBar()->value(), verticalScrollBar()->value());
    event->accept();
}

void PictureView::mouseMoveEvent(QMouseEvent* event)
{
    if (!pressed_ || !(event->buttons() & Qt::LeftButton)) {
        UpdateCursor(event->modifiers());
        return;
    }
    const QPoint moved = event->position().toPoint() - pressPos_;
    // No drag starts until the pointer has moved the platform's drag distance, and never with
    // mouse interaction off. A press with no drag still ends as a click on release.
    if (!dragging_ && moved.manhattanLength() >= QApplication::startDragDistance() && mouseInteraction_) {
        dragging_ = true;
        viewport()->setCursor(Qt::ClosedHandCursor);
    }
    if (dragging_) {
        // Scrolls opposite to the movement: moving the pointer 30 pixels right scrolls 30 pixels
        // left, so the picture follows the pointer.
        horizontalScrollBar()->setValue(pressScroll_.x() - moved.x());
        verticalScrollBar()->setValue(pressScroll_.y() - moved.y());
    }
    event->accept();
}

void PictureView::mouseReleaseEvent(QMouseEvent* event)
{
    // A release without a recorded left press, or of another button, goes to the base class.
    if (event->button() != Qt::LeftButton || !pressed_) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    pressed_ = false;
    const QPoint pos = event->position().toPoint();
    if (dragging_) {
        dragging_ = false;
        UpdateCursor(event->modifiers());
        event->accept();
        return;
    }
    // Clicked is always sent, before the zoom and even with mouse interaction off.
    emit Clicked(pos, event->button(), event->modifiers());
    if (mouseInteraction_ && !bitmap_.Empty()) {
        autoFit_ = false;
        // Passes true to zoom in without Shift and false to zoom out with Shift, about the click
        // point.
        ZoomAt(imaging::ClickZoomStep(zoom_, !(event->modifiers() & Qt::ShiftModifier)), QPointF(pos));
    }
    event->accept();
}

void PictureView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends a double click after the first click's release; treating it as a press lets its
    // release zoom a second time.
    emit DoubleClicked(event->position().toPoint(), event->button());
    // A double click counts as a second click for the click zoom.
    mousePressEvent(event);
}

void PictureView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Shift)
        UpdateCursor(event->modifiers());
    // Ignored first, so a receiver of KeyPressed must accept the event to claim the key.
    event->ignore();
    // Auto-repeated presses add the key only once.
    if (!keysDown_.contains(event->key()))
        keysDown_.append(event->key());
    emit KeyPressed(event);
    if (event->isAccepted())
        return;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // The arrows are the window's commands, never scrolling.
        event->accept();
        return;
    default:
        QAbstractScrollArea::keyPressEvent(event); // Page Up/Down scroll
    }
}

void PictureView::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Shift)
        UpdateCursor(event->modifiers());
    event->ignore();
    // No entry means the press never reached the view, so the release goes straight to the base
    // class without the signal.
    if (keysDown_.removeAll(event->key()) == 0) {
        QAbstractScrollArea::keyReleaseEvent(event);
        return;
    }
    emit KeyReleased(event);
    if (!event->isAccepted())
        QAbstractScrollArea::keyReleaseEvent(event);
}

void PictureView::focusOutEvent(QFocusEvent* event)
{
    // The releases of keys held now go elsewhere.
    keysDown_.clear();
    QAbstractScrollArea::focusOutEvent(event);
}

void PictureView::enterEvent(QEnterEvent* event)
{
    // Reads the modifiers from the application, since Shift may have changed while the pointer was
    // elsewhere.
    UpdateCursor(QGuiApplication::keyboardModifiers());
    QAbstractScrollArea::enterEvent(event);
}

void PictureView::UpdateCursor(Qt::KeyboardModifiers modifiers)
{
    // The closed hand stays for the whole drag.
    if (dragging_)
        return;
    SetZoomCursor(modifiers & Qt::ShiftModifier);
}

void PictureView::SetZoomCursor(bool zoomOut)
{
    viewport()->setCursor(zoomOut ? zoomOutCursor_ : zoomInCursor_);
}

// --- Clipboard and progress ---

QImage PictureView::ToImage() const
{
    if (bitmap_.Empty())
        return {};
    // copy() gives the image its own pixels, so it stays valid after the bitmap changes or is
    // freed.
    return Wrap(bitmap_).copy();
}

void PictureView::CopyToClipboard() const
{
    QImage copy = ToImage();
    if (!copy.isNull())
        QGuiApplication::clipboard()->setImage(copy);
}

void PictureView::ReportProgress(int percent)
{
    emit Progress(percent);
}

platform::Progress PictureView::ProgressCallback()
{
    return [this](int done, int total) {
        // For example, 3 of 8 done reports 3 × 100 / 8 = 37. A total of zero or less passes done
        // through as the percent. The callback returns true every time.
        ReportProgress(total > 0 ? done * 100 / total : done);
        return true;
    };
}
