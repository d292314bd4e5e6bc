/*
 * Sends --check and --screens to kestrova-check, and runs every other command line here with
 * signal handlers that remove the files a build holds.
 */
#include "BuildCleanup.h"
#include "CheckProgram.h"
#include "ScreensCommand.h"
#include "ThemeCheckCommand.h"

#include <iostream>

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    // Both decode pictures, which only kestrova-check links.
    if (AsksForCheck(args))
        return RunCheckProgram(args, "check", std::cerr);
    if (AsksForScreens(args))
        return RunCheckProgram(args, "draw the screens", std::cerr);
    RemoveHeldFilesOnSignals();
    return RunBuildProgram(args, std::cout, std::cerr);
}
