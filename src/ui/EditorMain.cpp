// The editor: names the application, opens the main window and runs it until it is closed.

#include "ErrorBox.h"
#include "FolderLayout.h"
#include "MainForm.h"
#include "Translations.h"
#include "UserDialogs.h"
#include "WindowFont.h"
#include "system/ProgramFolder.h"

#include <QApplication>
#include <QFileInfo>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* Usage =
    "usage: kestrova [THEME.sdt]\n"
    "       kestrova --help | --version\n"
    "\n"
    "Opens the window in which you make a theme for the Benq-Siemens EL71 phone, with THEME.sdt\n"
    "in it when one is given. kestrova-build builds, checks and takes apart themes from the\n"
    "command line (kestrova-build --help).\n";

// Answered before the application starts, so that they need no display and open no window.
bool AnswersCommandLine(int argc, char** argv) {
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(Usage, stdout);
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Kestrova %s\n", KESTROVA_VERSION);
            return true;
        }
    }
    return false;
}

} // namespace

int main(int argc, char** argv) {
    if (AnswersCommandLine(argc, argv))
        return 0;
    QApplication application(argc, argv);
    // Before any window or box, so that all of them open in the language chosen last time.
    SetLanguage(RememberedLanguage());
    QApplication::setApplicationName(QString::fromUtf8(ApplicationTitle));
    QApplication::setFont(WindowFont());
    // Lets the desktop match the window with its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.morvane.Kestrova"));

    QtUserDialogs dialogs;
    const FolderLayout layout =
        ChooseFolderLayout(ProgramFolder(), CurrentFolder(), ReadEnvironment());
    // Without its folders the window still opens; every choice then names what is missing.
    RunHandler(dialogs, nullptr, [&] { CreateUserFolders(layout); });
    int result;
    {
        TForm1 form(dialogs, layout);
        form.adjustSize();
        const QRect screen = form.screen()->availableGeometry();
        form.move(screen.center() - form.rect().center());
        form.show();
        // "kestrova THEME.sdt", as a desktop entry passes a file it opens.
        const QStringList arguments = QCoreApplication::arguments();
        if (arguments.size() > 1)
            QTimer::singleShot(
                0, &form, [&form, path = QFileInfo(arguments.at(1)).absoluteFilePath()] {
                    RunHandler(form.Dialogs(), &form, [&] { form.OpenThemeFile(path); });
                });
        result = QApplication::exec();
    } // FormDestroy runs here, while the application still stands
    return result;
}
