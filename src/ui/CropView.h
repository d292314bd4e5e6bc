#pragma once
// The source picture of a fit with the crop frame over it: the frame is moved by dragging it or
// with the arrow keys, resized by dragging its lower right corner or with + and -, and keeps the
// element's aspect while one is set.

#include "fit/PictureFit.h"

#include <QImage>
#include <QPixmap>
#include <QWidget>

class CropView : public QWidget {
    Q_OBJECT
public:
    explicit CropView(QWidget* parent = nullptr);

    /// shown: the picture, upright, at any size; sourceSize: its size in the source's pixels,
    /// in which the frame is given.
    void SetPicture(const QImage& shown, QSize sourceSize);
    /// Source pixels to the view's: 1 shows the source at its own size.
    void SetScale(double scale);
    double Scale() const { return scale_; }
    /// The aspect the frame keeps, width:height; 0:0 for none. The frame keeps its centre and
    /// area as nearly as the picture allows.
    void SetAspect(int width, int height);
    void SetFrame(const FitRect& frame);
    FitRect Frame() const { return frame_; }
    QSize SourceSize() const { return source_; }

signals:
    void frameChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    enum class Drag { None, Move, Resize };

    QRectF FrameInView() const;
    QPointF ToSource(QPointF point) const;
    /// Puts a frame of the given size at the given place, within the picture and at the aspect.
    void PlaceFrame(double x, double y, double width, double height);
    void Resize(double factor);

    QImage shown_;
    QPixmap scaled_;
    QSize source_;
    double scale_ = 1;
    int aspectWidth_ = 0;
    int aspectHeight_ = 0;
    FitRect frame_;
    Drag drag_ = Drag::None;
    QPointF dragStart_;
    FitRect frameAtStart_;
};
