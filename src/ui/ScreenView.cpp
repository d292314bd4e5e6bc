/*
 * Shows one phone frame scaled by a whole-number zoom and turns mouse events from widget pixels
 * into screen pixels before passing them to whichever callbacks are set. SetZoom fixes the
 * widget's size to the screen's size times the zoom, so paintEvent fills rect() with the image and
 * each screen pixel becomes a sharp square. Mouse tracking is on, so moves arrive without a button
 * held.
 */
#include "ScreenView.h"

#include "model/WorkUnit.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

ScreenView::ScreenView(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    // Even though zoom_ already starts at 1, this call is what fixes the widget's size before it
    // is first laid out.
    SetZoom(1);
}

void ScreenView::SetImage(const QImage& image) {
    image_ = image;
    update();
}

void ScreenView::SetZoom(int zoom) {
    zoom_ = zoom;
    setFixedSize(ScreenWidth * zoom, ScreenHeight * zoom);
    update();
}

QPoint ScreenView::ScreenPoint(const QPoint& widgetPoint) const {
    // Integer division: at zoom 2, widget point (101, 57) lands on screen pixel (50, 28). zoom_
    // must not be zero.
    return QPoint(widgetPoint.x() / zoom_, widgetPoint.y() / zoom_);
}

void ScreenView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Each pixel of the phone becomes a square of zoom pixels, as sharp as the phone shows it.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(rect(), image_);
}

void ScreenView::mouseMoveEvent(QMouseEvent* event) {
    if (hovered)
        hovered(ScreenPoint(event->position().toPoint()));
    QWidget::mouseMoveEvent(event);
}

void ScreenView::leaveEvent(QEvent* event) {
    if (hovered)
        hovered(QPoint(-1, -1));
    QWidget::leaveEvent(event);
}

void ScreenView::mouseDoubleClickEvent(QMouseEvent* event) {
    // Only a left double-click is taken; any other goes on to the base class.
    if (event->button() == Qt::LeftButton && doubleClicked) {
        doubleClicked(ScreenPoint(event->position().toPoint()));
        return;
    }
    QWidget::mouseDoubleClickEvent(event);
}

void ScreenView::contextMenuEvent(QContextMenuEvent* event) {
    // The base class is not called, so the edit-less widget shows no default menu.
    if (menuAsked)
        menuAsked(ScreenPoint(event->pos()), event->globalPos());
}
