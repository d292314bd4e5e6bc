/*
 * Registers the embedded pictures and picks the phone picture, taking the English one only when
 * the interface is English and that resource exists.
 */
#include "Artwork.h"

#include "Translations.h"

#include <QFile>
#include <QtGlobal>

void InitArtwork() {
    Q_INIT_RESOURCE(artwork);
}

QString PhonePicture() {
    const QString english = QStringLiteral(":/kestrova/phone-en.png");
    return CurrentLanguage() == Language::English && QFile::exists(english)
               ? english
               : QStringLiteral(":/kestrova/phone.png");
}
