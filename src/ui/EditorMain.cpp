// The editor: names the application, opens the main window and runs it until it is closed.

#include "ErrorBox.h"
#include "FolderLayout.h"
#include "MainForm.h"
#include "Translations.h"
#include "UserDialogs.h"
#include "WindowFont.h"
#include "system/ProgramFolder.h"
#include "text/CommandOptions.h"

#include <QApplication>
#include <QFileInfo>
#include <QScreen>
#include <QTimer>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr const char* Usage =
    "usage: kestrova [THEME.sdt]\n"
    "       kestrova --help | --version\n"
    "\n"
    "Opens the window in which you make a theme for the Benq-Siemens EL71 phone, with THEME.sdt\n"
    "in it when one is given. kestrova-build builds, checks and takes apart themes from the\n"
    "command line (kestrova-build --help).\n";

enum Option : int { HelpOption, VersionOption };

constexpr CommandOption Options[] = {
    {HelpOption, "help", 'h', nullptr},
    {VersionOption, "version", 0, nullptr},
};

// Answered before the application starts, so that they need no display and open no window.
// Returns the exit status when the command line asks for no window, or is wrong.
std::optional<int> AnswerCommandLine(const CommandOptions& line) {
    // --help or --version, whichever comes first; the editor takes no other option.
    if (line.problem.empty() && !line.options.empty()) {
        if (line.options.front().id == HelpOption)
            std::fputs(Usage, stdout);
        else
            std::printf("Kestrova %s\n", KESTROVA_VERSION);
        return 0;
    }
    const std::string problem = !line.problem.empty()      ? line.problem
                                : line.operands.size() > 1 ? "only one theme, please"
                                                           : "";
    if (problem.empty())
        return std::nullopt;
    std::fprintf(stderr, "kestrova: %s\n%s", problem.c_str(), Usage);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    const CommandOptions line =
        ReadCommandOptions(std::vector<std::string>(argv + 1, argv + argc), Options);
    if (const std::optional<int> status = AnswerCommandLine(line))
        return *status;
    // Qt gets the program's name alone: the command line is read above, once, and Qt takes its
    // own settings from the environment (QT_QPA_PLATFORM and the like).
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    QApplication application(qtArgc, qtArgv);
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
        if (!line.operands.empty())
            QTimer::singleShot(
                0, &form,
                [&form,
                 path = QFileInfo(QString::fromLocal8Bit(line.operands[0])).absoluteFilePath()] {
                    RunHandler(form.Dialogs(), &form, [&] { form.OpenThemeFile(path); });
                });
        result = QApplication::exec();
    } // FormDestroy runs here, while the application still stands
    return result;
}
