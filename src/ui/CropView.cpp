#include "CropView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

// How near the lower right corner, in the view's pixels, a press takes hold of it.
constexpr double CornerReach = 10;
// The side of the square drawn at that corner.
constexpr double CornerHandle = 10;

} // namespace

CropView::CropView(QWidget* parent) : QWidget(parent) {
    setObjectName("CropView");
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::OpenHandCursor);
}

void CropView::SetPicture(const QImage& shown, QSize sourceSize) {
    shown_ = shown;
    source_ = sourceSize;
    frame_ = {0, 0, source_.width(), source_.height()};
    SetScale(scale_);
}

void CropView::SetScale(double scale) {
    scale_ = scale;
    const QSize size(std::max(1, int(std::lround(source_.width() * scale_))),
                     std::max(1, int(std::lround(source_.height() * scale_))));
    // Scaled once per zoom, not at every repaint while the frame moves.
    scaled_ =
        QPixmap::fromImage(shown_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    setFixedSize(size);
    update();
}

void CropView::SetAspect(int width, int height) {
    aspectWidth_ = width;
    aspectHeight_ = height;
    const double area = double(frame_.width) * frame_.height;
    double frameWidth = frame_.width, frameHeight = frame_.height;
    if (width > 0 && height > 0) {
        frameWidth = std::sqrt(area * width / height);
        frameHeight = frameWidth * height / width;
    }
    PlaceFrame(frame_.x + frame_.width / 2.0 - frameWidth / 2,
               frame_.y + frame_.height / 2.0 - frameHeight / 2, frameWidth, frameHeight);
}

void CropView::SetFrame(const FitRect& frame) {
    PlaceFrame(frame.x, frame.y, frame.width, frame.height);
}

void CropView::PlaceFrame(double x, double y, double width, double height) {
    const double pictureWidth = source_.width(), pictureHeight = source_.height();
    if (pictureWidth < 1 || pictureHeight < 1)
        return;
    // Too large a frame shrinks, at its aspect, until it fits.
    const double shrink = std::min({1.0, pictureWidth / width, pictureHeight / height});
    width = std::max(1.0, width * shrink);
    height = std::max(1.0, height * shrink);
    if (aspectWidth_ > 0 && aspectHeight_ > 0) {
        // Whole pixels that keep the aspect as nearly as they can.
        height = std::max(1.0, std::round(width * aspectHeight_ / aspectWidth_));
        if (height > pictureHeight) {
            height = pictureHeight;
            width = std::max(1.0, std::round(height * aspectWidth_ / aspectHeight_));
        }
    }
    FitRect frame;
    frame.width = std::clamp(int(std::lround(width)), 1, int(pictureWidth));
    frame.height = std::clamp(int(std::lround(height)), 1, int(pictureHeight));
    frame.x = std::clamp(int(std::lround(x)), 0, int(pictureWidth) - frame.width);
    frame.y = std::clamp(int(std::lround(y)), 0, int(pictureHeight) - frame.height);
    if (frame == frame_)
        return;
    frame_ = frame;
    update();
    emit frameChanged();
}

QRectF CropView::FrameInView() const {
    return QRectF(frame_.x * scale_, frame_.y * scale_, frame_.width * scale_,
                  frame_.height * scale_);
}

QPointF CropView::ToSource(QPointF point) const {
    return point / scale_;
}

void CropView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, scaled_);
    // What the fit leaves out is dimmed; the frame is drawn twice, so it shows on any picture.
    const QRectF frame = FrameInView();
    QPainterPath outside;
    outside.addRect(rect());
    QPainterPath inside;
    inside.addRect(frame);
    painter.fillPath(outside.subtracted(inside), QColor(0, 0, 0, 110));
    // Lines and the corner's handle lie inside the frame: a frame at the picture's edge is at the
    // view's edge too, and anything beyond it would be cut off.
    const QRectF outline = frame.adjusted(1.5, 1.5, -1.5, -1.5);
    painter.setPen(QPen(Qt::black, 3));
    painter.drawRect(outline);
    painter.setPen(QPen(Qt::white, 1, Qt::DashLine));
    painter.drawRect(outline);
    const QRectF corner(frame.bottomRight() - QPointF(CornerHandle, CornerHandle),
                        QSizeF(CornerHandle, CornerHandle));
    painter.fillRect(corner, Qt::white);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawRect(corner.adjusted(0.5, 0.5, -0.5, -0.5));
}

void CropView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const QPointF at = event->position();
    const QRectF frame = FrameInView();
    dragStart_ = at;
    frameAtStart_ = frame_;
    const QPointF fromCorner = at - frame.bottomRight();
    if (std::abs(fromCorner.x()) <= CornerReach && std::abs(fromCorner.y()) <= CornerReach) {
        drag_ = Drag::Resize;
    } else {
        drag_ = Drag::Move;
        if (!frame.contains(at)) {
            // A press outside the frame brings the frame's centre there.
            const QPointF centre = ToSource(at);
            PlaceFrame(centre.x() - frame_.width / 2.0, centre.y() - frame_.height / 2.0,
                       frame_.width, frame_.height);
            frameAtStart_ = frame_;
        }
        setCursor(Qt::ClosedHandCursor);
    }
}

void CropView::mouseMoveEvent(QMouseEvent* event) {
    const QPointF moved = (event->position() - dragStart_) / scale_;
    const FitRect& start = frameAtStart_;
    switch (drag_) {
    case Drag::None:
        return;
    case Drag::Move:
        PlaceFrame(start.x + moved.x(), start.y + moved.y(), start.width, start.height);
        return;
    case Drag::Resize: {
        // The upper left corner stays; the width follows the mouse, the height the aspect.
        const double width = std::max(1.0, start.width + moved.x());
        const double height = std::max(1.0, start.height + moved.y());
        const double limitWidth = source_.width() - start.x;
        const double limitHeight = source_.height() - start.y;
        double frameWidth = std::min(width, limitWidth);
        double frameHeight = std::min(height, limitHeight);
        if (aspectWidth_ > 0 && aspectHeight_ > 0) {
            frameWidth = std::min({width, limitWidth, limitHeight * aspectWidth_ / aspectHeight_});
            frameHeight = frameWidth * aspectHeight_ / aspectWidth_;
        }
        PlaceFrame(start.x, start.y, frameWidth, frameHeight);
        return;
    }
    }
}

void CropView::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    drag_ = Drag::None;
    setCursor(Qt::OpenHandCursor);
}

void CropView::Resize(double factor) {
    const double width = frame_.width * factor, height = frame_.height * factor;
    PlaceFrame(frame_.x + (frame_.width - width) / 2, frame_.y + (frame_.height - height) / 2,
               width, height);
}

void CropView::keyPressEvent(QKeyEvent* event) {
    // One step is a pixel of the view, ten with Shift, however far the picture is zoomed.
    const double step = std::max(1.0, (event->modifiers() & Qt::ShiftModifier ? 10 : 1) / scale_);
    switch (event->key()) {
    case Qt::Key_Left:
        PlaceFrame(frame_.x - step, frame_.y, frame_.width, frame_.height);
        return;
    case Qt::Key_Right:
        PlaceFrame(frame_.x + step, frame_.y, frame_.width, frame_.height);
        return;
    case Qt::Key_Up:
        PlaceFrame(frame_.x, frame_.y - step, frame_.width, frame_.height);
        return;
    case Qt::Key_Down:
        PlaceFrame(frame_.x, frame_.y + step, frame_.width, frame_.height);
        return;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        Resize(1.05);
        return;
    case Qt::Key_Minus:
        Resize(1 / 1.05);
        return;
    default:
        QWidget::keyPressEvent(event);
    }
}
