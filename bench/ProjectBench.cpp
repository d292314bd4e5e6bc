// Keeps a theme as a project the way the editor does, and opens it again. Two modes:
//   save ARCHIVE PROJECT STAGING: opens the archive (untimed), then saves it into PROJECT
//   open PROJECT STAGING: opens the project, staging every file it names
// Prints what the timed step took: seconds=<wall time of the step>

#include "editor/ThemeEditor.h"
#include "system/Errors.h"

#include <chrono>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    const bool save = argc == 5 && std::strcmp(argv[1], "save") == 0;
    const bool open = argc == 4 && std::strcmp(argv[1], "open") == 0;
    if (!save && !open) {
        std::fprintf(stderr, "usage: %s save ARCHIVE PROJECT STAGING | open PROJECT STAGING\n",
                     argv[0]);
        return 2;
    }
    using Clock = std::chrono::steady_clock;
    try {
        ThemeEditor editor(argv[argc - 1]);
        Clock::time_point start;
        if (save) {
            editor.OpenTheme(argv[2]);
            start = Clock::now();
            editor.SaveProject(argv[3]);
        } else {
            start = Clock::now();
            editor.OpenProject(argv[2]);
        }
        std::printf("seconds=%.6f\n", std::chrono::duration<double>(Clock::now() - start).count());
    } catch (const KestrovaError& error) {
        std::fprintf(stderr, "%s\n", ErrorBoxText(error.what()).c_str());
        return 1;
    }
    return 0;
}
