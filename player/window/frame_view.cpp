/*
 * Paints one frame or one text, whichever was set last, as each setter clears the other. The
 * enlarged copy is built on the first paint that needs it and reused until the frame, text or zoom
 * changes.
 */
#include "frame_view.h"

#include "frame_pixels.h"
#include "mox_format.h"
#include "zoom_rules.h"

#include <QPainter>

#include <cmath>

FrameView::FrameView(QWidget* parent) : QWidget(parent)
{
    // Qt no longer clears the background, so paintEvent must cover the whole widget, which its
    // black fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void FrameView::setZoom(int zoom)
{
    zoom_ = zoom;
    // A null image makes the next paint enlarge the frame anew; the old copy has the old zoom.
    zoomed_ = QImage();
    // The size hints depend on the zoom, so the layout has to ask for them again.
    updateGeometry();
    update();
}

void FrameView::showFrame(const QImage& frame)
{
    frame_ = frame;
    zoomed_ = QImage();
    text_.clear();
    update();
}

void FrameView::showText(const QString& text)
{
    frame_ = QImage();
    zoomed_ = QImage();
    text_ = text;
    update();
}

QSize FrameView::sizeFor(int zoom, qreal scale)
{
    const PixelSize size = frameSizeFor(zoom, scale);
    return {size.width, size.height};
}

QSize FrameView::sizeHint() const
{
    return minimumSizeHint();
}

QSize FrameView::minimumSizeHint() const
{
    return sizeFor(zoom_, devicePixelRatioF());
}

QPoint FrameView::frameCorner(QPointF origin) const
{
    const qreal scale = devicePixelRatioF();
    // Qt's width and height are scaled units; the corner is worked out in device pixels.
    const DevicePoint corner = centredFrameCorner(origin.x(), origin.y(), width() * scale, height() * scale, zoom_);
    return {corner.x, corner.y};
}

QRect FrameView::frameRect() const
{
    return {frameCorner(QPointF(0, 0)), QSize(static_cast<int>(kFrameWidth) * zoom_, static_cast<int>(kFrameHeight) * zoom_)};
}

void FrameView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!frame_.isNull()) {
        const qreal scale = devicePixelRatioF();
        // The frame enlarged by repeating pixels, at the painter's own
        // scale: drawn at a whole device position it is copied, not scaled.
        if (zoomed_.isNull()) {
            zoomed_ = frame_.scaled(frame_.size() * zoom_, Qt::IgnoreAspectRatio, Qt::FastTransformation);
            // Makes one image pixel cover one device pixel; otherwise the painter would enlarge
            // the copy again by the screen scale.
            zoomed_.setDevicePixelRatio(scale);
        }
        const QPointF origin = painter.deviceTransform().map(QPointF(0, 0));
        // At scale 1.5, with origin x 10.5 and corner x 4, the image is drawn at (10 + 4 - 10.5) /
        // 1.5 = 2.33, which the painter maps back to 2.33 * 1.5 + 10.5 = 14, a whole device pixel.
        const QPoint corner = frameCorner(origin);
        // Back from device pixels, counted from the whole pixel under the
        // widget's corner, to the painter's coordinates.
        const QPointF at((std::floor(origin.x()) + corner.x() - origin.x()) / scale,
                         (std::floor(origin.y()) + corner.y() - origin.y()) / scale);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(at, zoomed_);
        return;
    }
    painter.setPen(QColor(0xd0, 0xd0, 0xd0));
    painter.drawText(rect().adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap, text_);
}
