// Keeps a theme as a project the way the editor does, and opens it again. Three modes:
//   save ARCHIVE PROJECT STAGING: opens the archive (untimed), then saves it into PROJECT
//   resave ARCHIVE PROJECT STAGING: opens the archive and saves it into PROJECT, then chooses
//     another wallpaper (all untimed) and saves again: Ctrl+S after one change
//   open PROJECT STAGING: opens the project, staging every file it names
// Prints what the timed step took: seconds=<wall time of the step>

#include "editor/ThemeEditor.h"
#include "model/WorkUnit.h"
#include "system/Errors.h"
#include "system/PathNames.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// The wallpaper the theme has, one byte longer after its end (where decoders stop reading) and
// beside the project: another file, with other bytes and another time.
std::string AnotherWallpaper(const ThemeEditor& editor, const std::string& project) {
    const std::string staged = editor.Document().CurrentFile(IdleWallpaperSlot)->stagedPath;
    std::ifstream in(staged, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    bytes += '\n';
    const std::string path = project + "-wallpaper" + std::string(FileExtension(staged));
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

} // namespace

int main(int argc, char** argv) {
    const bool resave = argc == 5 && std::strcmp(argv[1], "resave") == 0;
    const bool save = resave || (argc == 5 && std::strcmp(argv[1], "save") == 0);
    const bool open = argc == 4 && std::strcmp(argv[1], "open") == 0;
    if (!save && !open) {
        std::fprintf(stderr,
                     "usage: %s save|resave ARCHIVE PROJECT STAGING | open PROJECT STAGING\n",
                     argv[0]);
        return 2;
    }
    using Clock = std::chrono::steady_clock;
    try {
        ThemeEditor editor(argv[argc - 1]);
        Clock::time_point start;
        if (save) {
            editor.OpenTheme(argv[2]);
            if (resave) {
                editor.SaveProject(argv[3]);
                editor.ChooseSlotFile(IdleWallpaperSlot, AnotherWallpaper(editor, argv[3]));
            }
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
