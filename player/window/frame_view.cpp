#include "frame_view.h"

#include "mox_format.h"

#include <QPainter>

FrameView::FrameView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void FrameView::setZoom(int zoom)
{
    zoom_ = zoom;
    updateGeometry();
    update();
}

void FrameView::showFrame(const QImage& frame)
{
    frame_ = frame;
    text_.clear();
    update();
}

void FrameView::showText(const QString& text)
{
    frame_ = QImage();
    text_ = text;
    update();
}

QSize FrameView::sizeHint() const
{
    return minimumSizeHint();
}

QSize FrameView::minimumSizeHint() const
{
    return {static_cast<int>(kFrameWidth) * zoom_, static_cast<int>(kFrameHeight) * zoom_};
}

QRect FrameView::frameRect() const
{
    const QSize size = minimumSizeHint();
    return {(width() - size.width()) / 2, (height() - size.height()) / 2, size.width(), size.height()};
}

void FrameView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (!frame_.isNull()) {
        // Without smooth transformation the raster engine scales by
        // repeating pixels, which is what a whole zoom needs.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(frameRect(), frame_);
        return;
    }
    painter.setPen(QColor(0xd0, 0xd0, 0xd0));
    painter.drawText(rect().adjusted(12, 12, -12, -12), Qt::AlignCenter | Qt::TextWordWrap, text_);
}
