/*
 * Draws a sound's peaks as one vertical line per pixel column, greys the parts outside the two
 * marks and lets the left button move them. A press chooses which mark is held, each move becomes
 * a SetMarks call in seconds, and release lets go. SetMarks alone clamps, repaints and emits
 * marksChanged, and only when a mark actually moved. SecondsAt and XOf map between the columns 0
 * to width-1 and the times 0 to duration.
 */
#include "WaveformView.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

// How near a mark, in pixels, a press takes hold of it.
constexpr double MarkReach = 6;

} // namespace

WaveformView::WaveformView(QWidget* parent) : QWidget(parent) {
    setObjectName("Waveform");
    setMinimumSize(480, 120);
    setCursor(Qt::IBeamCursor);
}

void WaveformView::SetOverview(SoundOverview overview) {
    overview_ = std::move(overview);
    // A new sound starts with the whole of it marked; marksChanged is emitted unless the marks
    // already were 0 and the new duration.
    SetMarks(0, overview_.duration);
}

void WaveformView::SetMarks(double start, double end) {
    const double duration = overview_.duration;
    start = std::clamp(start, 0.0, duration);
    // end is clamped against the already clamped start, so it never falls before it: SetMarks(5,
    // 2) on a 10 s sound gives 5 to 5.
    end = std::clamp(end, start, duration);
    // A move that lands on the same seconds neither repaints nor emits.
    if (start == start_ && end == end_)
        return;
    start_ = start;
    end_ = end;
    update();
    emit marksChanged(start_, end_);
}

double WaveformView::SecondsAt(double x) const {
    if (width() <= 1)
        return 0;
    // The last column, width-1, is the sound's end: on a 481-pixel view of 10 s, x = 240 gives 5
    // s; drags past either edge clamp to the ends.
    return std::clamp(x / (width() - 1), 0.0, 1.0) * overview_.duration;
}

double WaveformView::XOf(double seconds) const {
    // With no sound (duration zero) both marks draw at the left edge instead of dividing by zero.
    if (overview_.duration <= 0)
        return 0;
    return seconds / overview_.duration * (width() - 1);
}

void WaveformView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor(250, 250, 250));
    const double middle = height() / 2.0;
    const std::size_t count = overview_.peaks.size();
    painter.setPen(QColor(40, 90, 160));
    for (int x = 0; x < width() && count > 0; ++x) {
        const auto& [low, high] =
            overview_.peaks[std::min(count - 1, std::size_t(x) * count / std::size_t(width()))];
        // high is drawn upward from the middle: a high of 1 reaches the top edge and a low of -1
        // the bottom.
        painter.drawLine(QPointF(x, middle - high * middle), QPointF(x, middle - low * middle));
    }
    // What the fit leaves out is greyed.
    const double left = XOf(start_), right = XOf(end_);
    painter.fillRect(QRectF(0, 0, left, height()), QColor(120, 120, 120, 120));
    painter.fillRect(QRectF(right, 0, width() - right, height()), QColor(120, 120, 120, 120));
    painter.setPen(QPen(QColor(200, 30, 30), 2));
    painter.drawLine(QPointF(left, 0), QPointF(left, height()));
    painter.drawLine(QPointF(right, 0), QPointF(right, height()));
    painter.setPen(QPen(Qt::gray));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void WaveformView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const double x = event->position().x();
    // Start is tested first, so after a click, when both marks share one place, the press takes
    // the start; a drag to the right then hands the hold over to End in mouseMoveEvent.
    if (std::abs(x - XOf(start_)) <= MarkReach) {
        held_ = Held::Start;
    } else if (std::abs(x - XOf(end_)) <= MarkReach) {
        held_ = Held::End;
    } else {
        // A new part starts where the press is and ends where the drag lets go.
        held_ = Held::End;
        // Both marks jump to the press and End is held, so the drag stretches the new part out
        // from there in either direction.
        SetMarks(SecondsAt(x), SecondsAt(x));
    }
}

void WaveformView::mouseMoveEvent(QMouseEvent* event) {
    // Moves without a held mark are ignored by the None case.
    const double at = SecondsAt(event->position().x());
    switch (held_) {
    case Held::None:
        return;
    case Held::Start:
        // Dragging the start past the end swaps roles: the old end becomes the start and the drag
        // carries on as the end, so the marks stay in order without interrupting the drag.
        if (at > end_) {
            held_ = Held::End;
            SetMarks(end_, at);
        } else {
            SetMarks(at, end_);
        }
        return;
    case Held::End:
        if (at < start_) {
            held_ = Held::Start;
            SetMarks(at, start_);
        } else {
            SetMarks(start_, at);
        }
        return;
    }
}

void WaveformView::mouseReleaseEvent(QMouseEvent* event) {
    QWidget::mouseReleaseEvent(event);
    held_ = Held::None;
}
