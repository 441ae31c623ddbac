// The frame as the display shows it: its pixels at a whole zoom, each a
// square of zoom x zoom, never smoothed, in the middle of a black field.
// Without a frame it shows a line of text there instead.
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
    // Where the frame lands in the widget.
    QRect frameRect() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QImage frame_;
    QString text_;
    int zoom_ = 4;
};
