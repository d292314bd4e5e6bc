#pragma once
// A one-line label for texts that may be longer than its room, such as paths: it shows as much
// as fits, with "…" in the middle, and the whole text as its hint.

#include <QLabel>

class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    void SetWholeText(const QString& text);
    QString WholeText() const { return whole_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Elide();

    QString whole_;
};
