#include "ElidedLabel.h"

void ElidedLabel::SetWholeText(const QString& text) {
    whole_ = text;
    Elide();
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    Elide();
}

void ElidedLabel::Elide() {
    // A framed label sets its text in by half an "x"; the same again keeps the end off the edge.
    const int room =
        contentsRect().width() - 2 * margin() - fontMetrics().horizontalAdvance(QLatin1Char('x'));
    const QString shown = fontMetrics().elidedText(whole_, Qt::ElideMiddle, qMax(0, room));
    setText(shown);
    setToolTip(shown == whole_ ? QString() : whole_);
}
