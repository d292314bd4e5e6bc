// kestrova-check: what kestrova-build --check and --screens run (CheckProgram.h).

#include "BuildCleanup.h"
#include "ScreensWriter.h"
#include "ThemeCheckCommand.h"
#include "picture/QuietDecoders.h"
#include "picture/ThemeCheck.h"

#include <QGuiApplication>
#include <iostream>

int main(int argc, char** argv) {
    RemoveHeldFilesOnSignals();
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (AsksForScreens(args)) {
        // The screens' texts take fonts, and fonts an application object; no display is needed.
        // Qt's own warnings (no runtime folder, a damaged picture) are not for the user: an
        // element that cannot be drawn is named by the command.
        const QuietDecoders quiet;
        qputenv("QT_QPA_PLATFORM", "offscreen");
        int qtArgc = 1;
        QGuiApplication application(qtArgc, argv);
        return RunScreensCommand(args, WriteThemeScreens, std::cout, std::cerr);
    }
    return RunCheckCommand(args, CheckTheme, std::cout, std::cerr);
}
