// The editor's start-up, measured: kestrova_first_paint_bench is the editor's own main() with
// this file beside it. With KESTROVA_SCREENSHOT naming a PNG file, the program saves its window
// once it is first painted, reports when that happened and how much memory it used, and ends.
// The probe installs itself as the application starts, so the shipped editor holds no trace of
// it.

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QMainWindow>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

long ResidentKilobytes() {
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

// Milliseconds since the kernel started this process, at the kernel's tick resolution.
long long MillisecondsSinceProcessStart() {
    QFile stat("/proc/self/stat");
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // Fields after the command name, which is in parentheses and may hold blanks.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 20)
        return -1;
    const long long startTicks = fields[19].toLongLong();
    timespec boot{};
    clock_gettime(CLOCK_BOOTTIME, &boot);
    const long long ticksPerSecond = sysconf(_SC_CLK_TCK);
    return boot.tv_sec * 1000LL + boot.tv_nsec / 1000000 - startTicks * 1000 / ticksPerSecond;
}

class Probe : public QObject {
public:
    Probe(QCoreApplication& application, QString path)
        : QObject(&application), path_(std::move(path)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || seen_)
            return false;
        // The main window; the first paint of any other widget is not the one measured.
        QPointer<QMainWindow> window = qobject_cast<QMainWindow*>(watched);
        if (!window)
            return false;
        seen_ = true;
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const long long paintedNs = now.tv_sec * 1000000000LL + now.tv_nsec;
        const long long sinceStartMs = MillisecondsSinceProcessStart();
        QTimer::singleShot(0, this, [this, window, paintedNs, sinceStartMs] {
            if (!window)
                return;
            const bool saved = window->grab().save(path_, "PNG");
            std::fprintf(stderr,
                         "first-paint-monotonic-ns=%lld since-start-ms=%lld rss-kb=%ld "
                         "window=%dx%d saved=%d\n",
                         paintedNs, sinceStartMs, ResidentKilobytes(), window->width(),
                         window->height(), saved ? 1 : 0);
            window->close();
        });
        return false;
    }

private:
    QString path_;
    bool seen_ = false;
};

void WatchFirstPaint() {
    const QString path = qEnvironmentVariable("KESTROVA_SCREENSHOT");
    if (path.isEmpty())
        return;
    QCoreApplication& application = *QCoreApplication::instance();
    application.installEventFilter(new Probe(application, path));
}

} // namespace

// Called as the application object is made, before main() shows the window.
Q_COREAPP_STARTUP_FUNCTION(WatchFirstPaint)
