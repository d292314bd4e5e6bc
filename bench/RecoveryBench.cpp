// Times keystrokes in the window's title field while the theme is kept for recovery, against the
// same keystrokes with no recovery: the recovery is written off the window's thread, so typing
// must not wait for it. Each keystroke is timed on the window's thread from the key press until
// its events are handled, on the theme opened from THEME.sdt.
//
// usage: kestrova_recovery_bench THEME.sdt KEYSTROKES
// Prints, in milliseconds:
//   keystroke_ms=<median> p99_ms=<p99> max_ms=<max> over_16ms=<count> (with the recovery)
//   plain_keystroke_ms=... plain_over_16ms=<count> (the same without it)
//   recovery_write_ms=<median of a whole write of the theme into an empty folder, timed apart>
//   recovery_rewrite_ms=<median of a write after a one-letter change of the title, as the saver
//   makes it after each keystroke, timed apart>
// Target: the keystroke's figures with the recovery no worse than without it, within noise.
// Runs offscreen in a temporary folder of its own, its state folder included.

#include "SilentDialogs.h"
#include "editor/RecoveryProject.h"
#include "ui/MainForm.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Figures {
    double median;
    double p99;
    double max;
    long over; // keystrokes longer than a frame, 16 ms
};

Figures Summary(std::vector<double> times) {
    std::sort(times.begin(), times.end());
    const long over = std::count_if(times.begin(), times.end(), [](double ms) { return ms > 16; });
    return {times[times.size() / 2], times[times.size() * 99 / 100], times.back(), over};
}

// Types keystrokes letters into the title of a window holding the theme, each timed alone.
std::vector<double> Type(SilentDialogs& dialogs, const QString& archive, const QString& state,
                         int keystrokes) {
    QTemporaryDir program;
    QDir(program.path()).mkdir("temp");
    FolderLayout layout = PortableLayout((program.path() + "/").toStdString());
    layout.stateFolder = state.toStdString();
    TForm1 form(dialogs, layout);
    form.show();
    form.OpenThemeFile(archive);
    QApplication::processEvents();
    auto* title = form.findChild<QLineEdit*>("TNEdit");
    title->setFocus();
    std::vector<double> times;
    for (int i = 0; i < keystrokes; ++i) {
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(title, char('a' + i % 26));
        QApplication::processEvents();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
        // A person types some eight keys a second: the saver writes in the pauses too.
        if (i % 8 == 7)
            QTest::qWait(30);
    }
    form.FlushRecovery();
    return times;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: kestrova_recovery_bench THEME.sdt KEYSTROKES\n");
        return 2;
    }
    const QString archive = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const int keystrokes = std::max(1, std::atoi(argv[2]));
    QTemporaryDir work;
    if (!work.isValid() || !QDir::setCurrent(work.path())) {
        std::fprintf(stderr, "cannot make a temporary folder to work in\n");
        return 1;
    }
    SilentDialogs dialogs;
    const Figures plain = Summary(Type(dialogs, archive, QString(), keystrokes));
    const Figures kept = Summary(Type(dialogs, archive, work.path() + "/state", keystrokes));

    // A whole write of the theme, as the saver's worker makes it, timed on this thread; then
    // the writes that follow one-letter changes of the title into the same folder.
    std::vector<double> writes;
    std::vector<double> rewrites;
    {
        QTemporaryDir program;
        QDir(program.path()).mkdir("temp");
        TForm1 form(dialogs, (program.path() + "/"));
        form.OpenThemeFile(archive);
        for (int i = 0; i < 9; ++i) {
            QElapsedTimer timer;
            timer.start();
            WriteRecovery((work.path() + "/written").toStdString(), form.State(), {});
            writes.push_back(double(timer.nsecsElapsed()) / 1e6);
            QDir(work.path() + "/written").removeRecursively();
        }
        const std::string folder = (work.path() + "/rewritten").toStdString();
        ThemeDocument document = form.State();
        WriteRecovery(folder, document, {});
        for (int i = 0; i < 31; ++i) {
            document.SetText(MetadataField::Title, document.Text(MetadataField::Title) + 'a');
            QElapsedTimer timer;
            timer.start();
            WriteRecovery(folder, document, {});
            rewrites.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    std::printf("keystroke_ms=%.3f p99_ms=%.3f max_ms=%.3f over_16ms=%ld\n", kept.median, kept.p99,
                kept.max, kept.over);
    std::printf("plain_keystroke_ms=%.3f plain_p99_ms=%.3f plain_max_ms=%.3f plain_over_16ms=%ld\n",
                plain.median, plain.p99, plain.max, plain.over);
    std::printf("recovery_write_ms=%.2f recovery_rewrite_ms=%.2f keystrokes=%d\n",
                Summary(writes).median, Summary(rewrites).median, keystrokes);
    return 0;
}
