#pragma once
// A sound's outline with its two marks: the part between them is what the fit keeps. A press and
// drag marks a new part; a press near a mark takes hold of that mark.

#include "fit/SoundOverview.h"

#include <QWidget>

class WaveformView : public QWidget {
    Q_OBJECT
public:
    explicit WaveformView(QWidget* parent = nullptr);

    void SetOverview(SoundOverview overview);
    double Duration() const { return overview_.duration; }
    /// In seconds; kept within the sound and in order.
    void SetMarks(double start, double end);
    double Start() const { return start_; }
    double End() const { return end_; }

signals:
    void marksChanged(double start, double end);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class Held { None, Start, End };

    double SecondsAt(double x) const;
    double XOf(double seconds) const;

    SoundOverview overview_;
    double start_ = 0;
    double end_ = 0;
    Held held_ = Held::None;
};
