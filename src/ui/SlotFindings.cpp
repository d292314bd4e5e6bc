/*
 * Runs a check on each slot's file in a private thread pool and shows the worst grade as an icon
 * at the end of the slot's field. Show compares a stamp of path, source, size and modification
 * time with the last one. Only on a change does it bump the slot's generation counter, drop the
 * old report and queue a worker. The worker tests the generation before checking, and Finished
 * tests it again on this object's thread, so only the latest request stores its report. Attach
 * must come first for the icon to show, since ShowIcon does nothing without it.
 */
#include "SlotFindings.h"

#include "FindingTexts.h"
#include "OverviewRow.h"
#include "picture/ThemeCheck.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPixmap>
#include <QStyle>
#include <algorithm>
#include <exception>

namespace {

ElementReport CheckAsTheOverviewDoes(int slot, const std::string& path) {
    return CheckElement(slot, path);
}

std::optional<CheckGrade> WorstGrade(const ElementReport& report) {
    // The findings come sorted, errors first.
    if (report.findings.empty())
        return std::nullopt;
    return GradeOf(report.findings.front().code);
}

} // namespace

SlotFindings::SlotFindings(QObject* parent, ElementChecker check)
    : QObject(parent), check_(check ? std::move(check) : CheckAsTheOverviewDoes),
      generations_(std::make_shared<std::array<std::atomic<int>, SlotCount>>()) {
    // Every counter is set to zero explicitly before any request is counted.
    for (std::atomic<int>& generation : *generations_)
        generation = 0;
}

SlotFindings::~SlotFindings() {
    // A check still running reads a file and posts to this object; neither may outlive it.
    for (std::atomic<int>& generation : *generations_)
        ++generation;
    pool_.waitForDone();
}

void SlotFindings::Attach(int slot, QLineEdit* field) {
    auto* icon = new QAction(field);
    icon->setObjectName("FindingsIcon");
    connect(icon, &QAction::triggered, this, [this, slot] { emit clicked(slot); });
    field->addAction(icon, QLineEdit::TrailingPosition);
    slots_[slot].icon = icon;
    ShowIcon(slot);
}

void SlotFindings::Show(int slot, const QString& path, const QString& chosenFrom) {
    ShownSlot& shown = slots_[slot];
    // A file changed in place counts as a new choice, as in the overview.
    const QFileInfo info(path);
    Stamp stamp{path, chosenFrom, -1, {}};
    // For an empty path or a missing file, size stays -1 and the time stays null, so asking again
    // for the same missing file is no change.
    if (!path.isEmpty() && info.exists()) {
        stamp.size = info.size();
        stamp.modified = info.lastModified();
    }
    // An unchanged stamp starts no new check, but the icon is drawn again so its hint follows the
    // interface's language.
    if (shown.stamp == stamp) {
        ShowIcon(slot);
        return;
    }
    shown.stamp = stamp;
    shown.report.reset();
    // If the counter goes from 3 to 4, a worker that still holds 3 drops its result.
    const int generation = ++(*generations_)[slot];
    shown.checking = !path.isEmpty();
    ShowIcon(slot);
    if (path.isEmpty())
        return;
    // The checker is copied into the task, so the worker never reads check_. The path is encoded
    // for the file system here, on this thread.
    pool_.start([this, slot, generation, generations = generations_, check = check_,
                 file = QFile::encodeName(path).toStdString()] {
        // Superseded before it started: another file is chosen, or the window is closing.
        if ((*generations)[slot] != generation)
            return;
        ElementReport report;
        try {
            report = check(slot, file);
        } catch (const std::exception& error) {
            report.slot = slot;
            report.path = file;
            report.findings.emplace_back(FindingCode::Unreadable, error.what());
        }
        // The queued call runs Finished on this object's thread, where the icon may be touched.
        QMetaObject::invokeMethod(
            this, [this, slot, generation, report] { Finished(slot, generation, report); },
            Qt::QueuedConnection);
    });
}

void SlotFindings::Finished(int slot, int generation, const ElementReport& report) {
    // The result of a request that was superseded meanwhile is dropped here.
    if ((*generations_)[slot] != generation)
        return;
    slots_[slot].report = report;
    slots_[slot].checking = false;
    ShowIcon(slot);
}

void SlotFindings::ShowIcon(int slot) {
    QAction* icon = slots_[slot].icon;
    if (!icon)
        return;
    // The icon's parent is the field given to Attach.
    const auto* field = static_cast<QWidget*>(icon->parent());
    const QStyle* style = field->style();
    const int size = style->pixelMetric(QStyle::PM_SmallIconSize);
    const std::optional<ElementReport>& report = slots_[slot].report;
    const std::optional<CheckGrade> grade = report ? WorstGrade(*report) : std::nullopt;
    icon->setProperty("grade", grade ? GradeName(*grade) : "");
    // With no findings the icon is disabled, so a click on the empty icon emits nothing.
    icon->setEnabled(grade.has_value());
    if (!grade) {
        // A clear picture keeps the icon's place, so the text does not move when one comes.
        QPixmap clear(size, size);
        clear.fill(Qt::transparent);
        icon->setIcon(QIcon(clear));
        icon->setToolTip(QString());
        return;
    }
    icon->setIcon(style->standardIcon(GradeIcon(*grade)));
    QStringList lines;
    for (const Finding& finding : report->findings)
        lines << FindingText(*report, finding);
    // The hint's last line says what a click will do: fit the file when any finding is one that
    // fitting mends, otherwise open the overview.
    const bool fitMends =
        std::any_of(report->findings.begin(), report->findings.end(),
                    [](const Finding& finding) { return FitMends(finding.code); });
    lines << QString()
          << (fitMends ? tr("Щелчок — подогнать файл к элементу.")
                       : tr("Щелчок — открыть элемент в обзоре темы."));
    icon->setToolTip(lines.join('\n'));
}
