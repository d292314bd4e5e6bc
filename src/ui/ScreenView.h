#pragma once
// One phone screen in the screens window: its picture at 1:1 or twice the size, and where the
// mouse rests, is double-clicked or asks for a menu, in the screen's own pixels.

#include <QImage>
#include <QWidget>
#include <functional>

class ScreenView : public QWidget {
    Q_OBJECT
public:
    explicit ScreenView(QWidget* parent = nullptr);

    /// A 240x320 frame of the screen.
    void SetImage(const QImage& image);
    const QImage& Image() const { return image_; }
    void SetZoom(int zoom);
    int Zoom() const { return zoom_; }
    /// Where a point of the widget lies on the 240x320 screen.
    QPoint ScreenPoint(const QPoint& widgetPoint) const;

    /// Each is given the point on the screen, in the screen's pixels; hovered gets (-1, -1) when
    /// the mouse leaves.
    std::function<void(QPoint)> hovered;
    std::function<void(QPoint)> doubleClicked;
    std::function<void(QPoint, QPoint globalPos)> menuAsked;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QImage image_;
    int zoom_ = 1;
};
