/*
 * Switches the interface language by removing one pair of translators installed on the
 * application, the program's own and the toolkit's, and loading the next pair, and keeps the
 * choice in the settings. The installed pair lives in one function-local static.
 */
#include "Translations.h"

#include "editor/SlotDescriptions.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QSettings>
#include <QTranslator>

namespace {

constexpr char LanguageKey[] = "language";

struct Installed {
    Language language = Language::Russian;
    // Owned by the application, so they go with it.
    QPointer<QTranslator> own;
    QPointer<QTranslator> toolkit;
};

Installed& Current() {
    static Installed installed;
    return installed;
}

// On failure the translator is deleted rather than left parented to the application, and null is
// returned.
QPointer<QTranslator> Load(const QString& name, const QString& folder) {
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(name, folder))
        return translator;
    delete translator;
    return nullptr;
}

void Remove(QPointer<QTranslator>& translator) {
    // The QPointer is null when nothing was loaded or the application has already destroyed it.
    if (!translator)
        return;
    QCoreApplication::removeTranslator(translator);
    delete translator;
}

QString Code(Language language) {
    return language == Language::English ? QStringLiteral("en") : QStringLiteral("ru");
}

} // namespace

bool SetLanguage(Language language) {
    Installed& installed = Current();
    Remove(installed.own);
    Remove(installed.toolkit);
    installed.language = language;
    // The texts are written in Russian, so only English needs a translation of our own.
    if (language == Language::English)
        installed.own =
            Load(QStringLiteral("kestrova_en"), QStringLiteral(":/kestrova/translations"));
    installed.toolkit = Load(QStringLiteral("qtbase_") + Code(language),
                             QLibraryInfo::path(QLibraryInfo::TranslationsPath));
    // Null entries, meaning translations that failed to load or were not needed, are skipped.
    for (QTranslator* translator : {installed.own.get(), installed.toolkit.get()})
        if (translator)
            QCoreApplication::installTranslator(translator);
    // English needs both translations; Russian needs only the toolkit's.
    return installed.toolkit && (language == Language::Russian || installed.own);
}

Language CurrentLanguage() {
    return Current().language;
}

Language RememberedLanguage() {
    // Any stored value other than the English code, including none, gives Russian.
    return EditorSettings().value(LanguageKey).toString() == Code(Language::English)
               ? Language::English
               : Language::Russian;
}

void RememberLanguage(Language language) {
    EditorSettings().setValue(LanguageKey, Code(language));
}

std::string_view SlotDescriptionsFile(Language language) {
    return language == Language::English ? EnglishDescriptionsFileName : DescriptionsFileName;
}

QSettings EditorSettings() {
    return QSettings(QStringLiteral("Kestrova"), QStringLiteral("Kestrova"));
}
