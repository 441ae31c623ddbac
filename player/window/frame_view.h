// The frame as the display shows it: its pixels at a whole zoom, each a
// square of zoom x zoom device pixels, never smoothed, in the middle of a
// black field. The zoom counts device pixels, not Qt's scaled ones, so that
// at a screen scale of 1.5 too every pixel is a square of one size. Without
// a frame it shows a line of text there instead.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

class FrameView : public QWidget {
public:
    explicit FrameView(QWidget* parent = nullptr);

    void setZoom(int zoom);
    int zoom() const { return zoom_; }
    void showFrame(const QImage& frame);
    void showText(const QString& text);

    const QImage& frame() const { return frame_; }
    const QString& text() const { return text_; }
    // Where the frame lands in the widget, in device pixels from its
    // corner (as grab() shows it).
    QRect frameRect() const;

    // The widget's size, in Qt's scaled pixels, that a frame at this zoom
    // takes on a screen of this scale.
    static QSize sizeFor(int zoom, qreal scale);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The frame's corner in device pixels, counted from `origin`, the
    // device position of the widget's corner.
    QPoint frameCorner(QPointF origin) const;

    QImage frame_;
    QImage zoomed_;  // the frame at the zoom, made once a frame
    QString text_;
    int zoom_ = 4;
};
