#include "PictureProbe.h"

#include "QuietDecoders.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <algorithm>

namespace {

// Qt's decoders refuse a picture whose pixels, at four bytes each whatever the format, would take
// more than the allocation limit (in MiB; 0 for none), before they read any of its data.
bool BeyondDecoder(const QSize& size) {
    const qint64 limit = QImageReader::allocationLimit();
    return size.isValid() && limit > 0 &&
           qint64(size.width()) * size.height() * 4 > limit * 1024 * 1024;
}

} // namespace

PictureProbe ProbePicture(std::string_view bytes, QImage* firstFrame) {
    PictureProbe probe;
    QuietDecoders quiet;
    QByteArray data = QByteArray::fromRawData(bytes.data(), qsizetype(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    // Without a file name only the content can choose the decoder.
    QImageReader reader(&buffer);
    const QByteArray format = reader.format();
    if (format.isEmpty())
        return probe;
    probe.format = format.toUpper().toStdString();
    const QSize size = reader.size();
    probe.width = size.width();
    probe.height = size.height();
    // The GIF decoder reports no error at the end of its frames, so count them first.
    const int expected = std::max(reader.imageCount(), 1);
    QImage image;
    while (probe.frames < expected && reader.read(&image)) {
        if (probe.frames == 0) {
            if (firstFrame)
                *firstFrame = image;
            if (!size.isValid()) {
                probe.width = image.width();
                probe.height = image.height();
            }
        }
        ++probe.frames;
    }
    if (probe.frames == expected)
        probe.outcome = PictureProbe::Outcome::Decoded;
    else if (probe.frames == 0 && BeyondDecoder(size))
        probe.outcome = PictureProbe::Outcome::TooLarge;
    else
        probe.outcome = PictureProbe::Outcome::Damaged;
    return probe;
}
