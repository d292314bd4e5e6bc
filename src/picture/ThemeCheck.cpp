/*
 * Checks theme elements by handing the shared file checks a reader that decodes each picture
 * through ProbePicture and also reads its structure. CheckElement may pass a QImage for the first
 * frame, while CheckTheme passes none.
 */
#include "ThemeCheck.h"

#include "PictureProbe.h"
#include "media/PictureStructure.h"

#include <QImage>

namespace {

PictureReader DecodingReader(QImage* firstFrame) {
    return [firstFrame](std::string_view bytes, ElementFacts& facts) {
        const PictureProbe probe = ProbePicture(bytes, firstFrame);
        facts.format = probe.format;
        facts.width = probe.width;
        facts.height = probe.height;
        facts.frames = probe.frames;
        // A picture too large is reported before its structure is read. Otherwise it is Damaged
        // when either the probe or the structure says so.
        if (probe.outcome == PictureProbe::Outcome::TooLarge)
            return PictureReading::TooLarge;
        // A JPEG or GIF cut short still decodes, so the structure has its say too.
        return probe.outcome == PictureProbe::Outcome::Damaged ||
                       !ReadPictureStructure(bytes).complete
                   ? PictureReading::Damaged
                   : PictureReading::Whole;
    };
}

} // namespace

ElementReport CheckElement(int slot, const std::string& path, QImage* firstFrame) {
    return CheckElementFile(slot, path, DecodingReader(firstFrame));
}

ThemeReport CheckTheme(const ThemeFiles& files) {
    return CheckThemeFiles(files, DecodingReader(nullptr));
}
