#pragma once
// Pictures encoded by Qt's own writers, for the tests of the checks that read them back.

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <string>

namespace test {

inline std::string Encoded(int width, int height, const char* format,
                           QColor colour = Qt::darkCyan) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

} // namespace test
