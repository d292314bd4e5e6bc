/*
 * Turns the results of a theme check into translated sentences for the window. FindingText chooses
 * a sentence for each finding code and fills in facts such as the size or format. FactsText joins
 * a chosen file's facts into one comma-separated line. The scheme functions reuse both by wrapping
 * the scheme file's path and size in a temporary ElementReport. Texts written here go through
 * ThemeOverview::tr, so they share that context's translations.
 */
#include "FindingTexts.h"

#include "ColourSchemeProblems.h"
#include "ThemeOverview.h"
#include "Translations.h"
#include "system/PathNames.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>

namespace {

// Width comes before height. The pattern goes through tr, so a translation may change the sign or
// the spacing.
QString Size(int width, int height) {
    return ThemeOverview::tr("%1 × %2").arg(width).arg(height);
}

// Only English chooses the English locale; every other interface language formats the number with
// Russian digit grouping.
QString Bytes(std::uint64_t size) {
    // Digits grouped as the interface's language groups them: 6 509 Б, 6,509 B.
    const QLocale locale(CurrentLanguage() == Language::English ? QLocale::English
                                                                : QLocale::Russian);
    return ThemeOverview::tr("%1 Б").arg(locale.toString(qulonglong(size)));
}

} // namespace

QString FindingText(const ElementReport& report, const Finding& finding) {
    const ElementFacts& facts = report.facts;
    // A code with no case here falls through to the empty string at the end.
    switch (finding.code) {
    case FindingCode::Unreadable:
        return ThemeOverview::tr("Файл не читается: %1.")
            .arg(QString::fromStdString(finding.detail));
    case FindingCode::NotAFile:
        return ThemeOverview::tr("Это не обычный файл.");
    case FindingCode::EmptyFile:
        return ThemeOverview::tr("Файл пуст.");
    case FindingCode::NotAPicture:
        return ThemeOverview::tr("Файл не читается как картинка.");
    case FindingCode::DamagedPicture:
        return ThemeOverview::tr("Данные картинки повреждены или обрываются.");
    case FindingCode::PictureTooLarge:
        return ThemeOverview::tr("Картинка %1 слишком велика для декодера.")
            .arg(Size(facts.width, facts.height));
    case FindingCode::NotAMelody:
        return ThemeOverview::tr("Это не MIDI, не AAC (ADTS) и не MP3.");
    case FindingCode::ExtensionMismatch: {
        const QString format = QString::fromStdString(facts.format);
        // detail holds the file name's extension without its dot, and an empty detail picks the
        // sentence for a name with no extension.
        if (finding.detail.empty())
            return ThemeOverview::tr("Содержимое в формате %1, а у имени файла нет расширения.")
                .arg(format);
        return ThemeOverview::tr("Содержимое в формате %1, а имя файла оканчивается на «.%2».")
            .arg(format, QString::fromStdString(finding.detail));
    }
    case FindingCode::BeyondScreen: {
        const QString screen = Size(ScreenWidth, ScreenHeight);
        // right and bottom are the overhang in pixels. A zero on one side picks the sentence that
        // names only the other side, so right 12 with bottom 0 gives only the "справа на 12 пикс."
        // text.
        if (finding.bottom == 0)
            return ThemeOverview::tr("Выходит за экран %1 справа на %2 пикс.; телефон это обрежет.")
                .arg(screen)
                .arg(finding.right);
        if (finding.right == 0)
            return ThemeOverview::tr("Выходит за экран %1 снизу на %2 пикс.; телефон это обрежет.")
                .arg(screen)
                .arg(finding.bottom);
        return ThemeOverview::tr(
                   "Выходит за экран %1 справа на %2 пикс. и снизу на %3 пикс.; телефон это "
                   "обрежет.")
            .arg(screen)
            .arg(finding.right)
            .arg(finding.bottom);
    }
    case FindingCode::SingleFrame:
        return ThemeOverview::tr("В анимации всего один кадр.");
    case FindingCode::WallpaperSize:
        return ThemeOverview::tr(
                   "Обои %1, а не %2: телефон показывает их от левого верхнего угла экрана, "
                   "меньшие оставят поля, большие обрежутся.")
            .arg(Size(facts.width, facts.height), Size(ScreenWidth, ScreenHeight));
    }
    return {};
}

QString FactsText(const ElementReport& report) {
    // A report without a chosen file gets one fixed sentence instead of facts.
    if (report.Missing())
        return ThemeOverview::tr("Файл не выбран.");
    const ElementFacts& facts = report.facts;
    QStringList parts;
    const std::string_view name = FileNamePart(report.path);
    // Only the file name part of the byte path is shown, decoded with the file system's encoding
    // so that names outside ASCII read correctly.
    parts << QFile::decodeName(QByteArray(name.data(), qsizetype(name.size())));
    if (!facts.format.empty())
        parts << QString::fromStdString(facts.format);
    if (facts.width > 0)
        parts << Size(facts.width, facts.height);
    // Frames are listed when there is more than one, or exactly one in an animation slot, so a
    // one-frame animation still shows "кадров: 1". The single frame of a still picture is not
    // mentioned.
    if (facts.frames > 1 || (facts.frames == 1 && SlotLayouts[report.slot].kind == skAnimation))
        parts << ThemeOverview::tr("кадров: %1").arg(facts.frames);
    // A size of zero is left out rather than shown as "0 Б".
    if (facts.fileSize > 0)
        parts << Bytes(facts.fileSize);
    return parts.join(QStringLiteral(", "));
}

QString SchemeFactsText(const SchemeReport& report) {
    if (report.BuiltIn())
        return ThemeOverview::tr("Встроенная схема DeepBlue.");
    // Only the path and the file size are filled in, so FactsText gives the scheme file's name and
    // its byte count.
    ElementReport file;
    file.path = report.path;
    file.facts.fileSize = report.fileSize;
    return FactsText(file);
}

QStringList SchemeFindingTexts(const SchemeReport& report) {
    // Findings about the file come first, then the problems met while reading the scheme. Findings
    // are worded through FindingText with a report that carries only the path.
    ElementReport file;
    file.path = report.path;
    QStringList texts;
    for (const Finding& finding : report.findings)
        texts << FindingText(file, finding);
    for (const SchemeProblem& problem : report.reading.Problems) {
        QString text = ColourSchemeProblemText(report.reading, problem);
        // The check keeps text[0] from indexing an empty string. Each problem gets a capital first
        // letter and a closing full stop, so it stands as a sentence of its own.
        if (!text.isEmpty())
            text[0] = text[0].toUpper();
        texts << text + QLatin1Char('.');
    }
    return texts;
}

// The four counts appear in a fixed order and are written as plain numbers, without the digit
// grouping Bytes uses.
QString TallyText(const CheckTally& tally) {
    return ThemeOverview::tr("Ошибок: %1, предупреждений: %2, замечаний: %3, не выбрано: %4")
        .arg(tally.errors)
        .arg(tally.warnings)
        .arg(tally.notes)
        .arg(tally.missing);
}
