/*
 * Chooses extensions and new names for fitted files, and turns a FitError into a message for the
 * user. NewFittedPath uses FittedExtension to find a name that no file, folder or link in the
 * output folder has yet. FitErrorText fills the translated template for each problem with the
 * error's values, and shows the name the user chose wherever a value equals the staged source's
 * path.
 */
#include "FittedFiles.h"

#include "model/WorkUnit.h"
#include "system/Errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>

// Maps each format to its lower-case extension; the empty string after the switch is reached only
// for a value outside the listed enumerators.
QString FittedExtension(FitFormat format) {
    switch (format) {
    case FitFormat::Jpeg:
        return QStringLiteral("jpg");
    case FitFormat::Png:
        return QStringLiteral("png");
    case FitFormat::Gif:
        return QStringLiteral("gif");
    case FitFormat::Mp3:
        return QStringLiteral("mp3");
    case FitFormat::Aac:
        return QStringLiteral("aac");
    }
    return {};
}

QString NewFittedPath(const QString& folder, int slot, FitFormat format) {
    std::error_code failure;
    // The error_code overload reports a failure instead of throwing, and a folder that already
    // exists is no failure, so repeated fits into one folder go ahead.
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), failure);
    if (failure)
        throw StreamError("Cannot create folder \"" + folder.toStdString() + "\". " +
                          failure.message());
    // Reads the slot's name with its stored size rather than relying on a terminating zero.
    const QString name =
        QString::fromLatin1(SlotNames[slot].data(), qsizetype(SlotNames[slot].size()));
    const QString extension = FittedExtension(format);
    QString path = QDir(folder).filePath(name + '.' + extension);
    // A link or a folder of the name counts as taken too: the fit never writes through one.
    for (int number = 2; QFileInfo(path).exists() || QFileInfo(path).isSymLink(); ++number)
        path =
            QDir(folder).filePath(QStringLiteral("%1-%2.%3").arg(name).arg(number).arg(extension));
    return path;
}

QString FitErrorText(const FitError& error, const FitSource& source) {
    const std::vector<std::string>& values = error.Values();
    // An index past the error's values gives an empty string, so a template with more places than
    // the error has values still renders.
    auto value = [&](std::size_t index) {
        const QString text =
            index < values.size() ? QFile::decodeName(values[index].c_str()) : QString();
        // A value is replaced when it equals either the path as given or its absolute form. With
        // an empty path or an empty name, no value is replaced.
        const bool staged =
            !source.path.isEmpty() && !source.name.isEmpty() &&
            (text == source.path || text == QFileInfo(source.path).absoluteFilePath());
        // Native separators show the chosen name the way the platform writes paths, e.g. with
        // backslashes on Windows.
        return staged ? QDir::toNativeSeparators(source.name) : text;
    };
    // Each template is translated in the FittedFiles context. The multi-argument arg fills all
    // places in one pass, so a value that itself contains "%2" is not substituted again.
    switch (error.Problem()) {
    case FitProblem::NotAPicture:
        return QCoreApplication::translate("FittedFiles",
                                           "«%1» — не картинка, которую можно подогнать.")
            .arg(value(0));
    case FitProblem::NotASound:
        return QCoreApplication::translate("FittedFiles",
                                           "«%1» — не звук, который можно преобразовать.")
            .arg(value(0));
    case FitProblem::MidiKept:
        return QCoreApplication::translate(
                   "FittedFiles",
                   "«%1» — мелодия MIDI: телефон играет её как есть, подгонять её не нужно.")
            .arg(value(0));
    case FitProblem::DamagedSource:
        return QCoreApplication::translate("FittedFiles", "«%1» не читается до конца: %2")
            .arg(value(0), value(1));
    case FitProblem::SourceTooLarge:
        return QCoreApplication::translate(
                   "FittedFiles",
                   "«%1» слишком велик для подгонки: %2 мегапикселей во всех кадрах, а можно не "
                   "больше %3.")
            .arg(value(0), value(1), value(2));
    case FitProblem::NotAFile:
        return QCoreApplication::translate("FittedFiles", "«%1» — не обычный файл.").arg(value(0));
    case FitProblem::CropOutside:
        return QCoreApplication::translate("FittedFiles", "Рамка %1 выходит за картинку %2.")
            .arg(value(0), value(1));
    case FitProblem::BadTargetSize:
        return QCoreApplication::translate("FittedFiles",
                                           "Размер %1 телефон не показывает: можно от 1x1 до %2.")
            .arg(value(0), value(1));
    case FitProblem::BadQuality:
        return QCoreApplication::translate("FittedFiles", "Качество JPEG %1 — не от 1 до 100.")
            .arg(value(0));
    case FitProblem::WrongKindFormat:
        return QCoreApplication::translate("FittedFiles", "%1 — не формат для этого элемента.")
            .arg(value(0));
    case FitProblem::UnknownFormat:
        return QCoreApplication::translate("FittedFiles",
                                           "Расширение файла «%1» не называет формата.")
            .arg(value(0));
    case FitProblem::NameNotFormat:
        return QCoreApplication::translate("FittedFiles",
                                           "Расширение файла «%1» не подходит к формату %2.")
            .arg(value(0), value(1));
    case FitProblem::OutputIsSource:
        return QCoreApplication::translate(
                   "FittedFiles", "«%1» — сам исходный файл; подогнанный файл пишется в новый.")
            .arg(value(0));
    case FitProblem::BadMarks:
        return QCoreApplication::translate("FittedFiles",
                                           "Отметки от %1 до %2 с выходят за звук длиной %3 с.")
            .arg(value(0), value(1), value(2));
    case FitProblem::BadFades:
        return QCoreApplication::translate(
                   "FittedFiles",
                   "Нарастание (%1 с) и затухание (%2 с) длиннее отрезка между отметками (%3 с).")
            .arg(value(0), value(1), value(2));
    case FitProblem::ConversionFailed:
        return QCoreApplication::translate("FittedFiles", "Не удалось подогнать «%1»: %2")
            .arg(value(0), value(1));
    case FitProblem::LibraryFailed:
        return QCoreApplication::translate("FittedFiles", "Библиотека %1 не запускается: %2")
            .arg(value(0), value(1));
    }
    // A problem not handled above falls back to the error's own text, read as UTF-8.
    return QString::fromUtf8(error.what());
}
