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
    const QString shown =
        fontMetrics().elidedText(whole_, Qt::ElideMiddle, qMax(0, contentsRect().width()));
    setText(shown);
    setToolTip(shown == whole_ ? QString() : whole_);
}
