// Times opening a theme in the editor's window: from the request until every slot field shows
// its file and the window has painted, as a user who opens a theme waits for it.
//
// usage: kestrova_window_open_bench THEME.sdt REPEATS
// Prints "window_open_ms=<median> first_ms=<first>" (offscreen, no dialogs). Runs in a temporary
// folder of its own, where the editor's log goes, so it writes nothing where it was started.

#include "SilentDialogs.h"
#include "ui/MainForm.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

bool EveryFieldFilled(TForm1& form, const QString& archive) {
    for (int slot = 0; slot < SlotCount; ++slot) {
        auto* field = form.findChild<QLineEdit*>(QString::fromStdString(SlotFieldName(slot)));
        if (!field || !field->text().startsWith(archive))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: kestrova_window_open_bench THEME.sdt REPEATS\n");
        return 2;
    }
    const QString archive = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const int repeats = std::max(1, std::atoi(argv[2]));
    QTemporaryDir work;
    if (!work.isValid() || !QDir::setCurrent(work.path())) {
        std::fprintf(stderr, "cannot make a temporary folder to work in\n");
        return 1;
    }
    SilentDialogs dialogs;
    std::vector<double> times;
    for (int i = 0; i < repeats; ++i) {
        QTemporaryDir program;
        QDir(program.path()).mkdir("temp");
        TForm1 form(dialogs, program.path() + "/");
        form.show();
        QApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        form.OpenThemeFile(archive);
        form.repaint();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (!EveryFieldFilled(form, archive)) {
            std::fprintf(stderr, "not every field shows the opened theme\n");
            return 1;
        }
        times.push_back(ms);
    }
    const double first = times.front();
    std::sort(times.begin(), times.end());
    std::printf("window_open_ms=%.2f first_ms=%.2f\n", times[times.size() / 2], first);
    return 0;
}
