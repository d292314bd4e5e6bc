#pragma once
// The findings on each slot's file beside its field, as soon as the file is chosen: the check
// the overview runs, shown as an icon at the field's end (error, warning or note by the worst
// finding, none for a clean file) with the findings as its hint. The check runs off the window's
// thread, so a large picture does not stall the window; a result for a file no longer chosen is
// dropped.

#include "media/ElementCheck.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QThreadPool>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QAction;
class QLineEdit;

/// Checks one slot's file; runs on a worker thread.
using ElementChecker = std::function<ElementReport(int slot, const std::string& path)>;

class SlotFindings : public QObject {
    Q_OBJECT
public:
    /// Without a checker, the overview's own: every frame decoded.
    explicit SlotFindings(QObject* parent = nullptr, ElementChecker check = {});
    /// Waits for the checks still running.
    ~SlotFindings() override;

    /// Puts the slot's icon at the field's end. Its place stays taken while it shows nothing, so
    /// the field's text does not move when an icon comes.
    void Attach(int slot, QLineEdit* field);
    /// The slot's file, the staged copy the theme packs, is path (empty when none is chosen);
    /// chosenFrom is the user's file it was copied from. Checked again only when one of them, or
    /// the file's size or time, changed; the hint is put in the interface's language either way.
    void Show(int slot, const QString& path, const QString& chosenFrom);

    /// The last finished check of the slot's current file; none while it runs or with no file.
    const std::optional<ElementReport>& Report(int slot) const { return slots_[slot].report; }
    bool Checking(int slot) const { return slots_[slot].checking; }
    /// The icon's action: its "grade" property names the worst finding's grade, empty for none.
    QAction* Icon(int slot) const { return slots_[slot].icon; }

signals:
    /// The icon of a slot with findings was clicked.
    void clicked(int slot);

private:
    struct Stamp {
        QString path;
        QString chosenFrom;
        qint64 size = -1;
        QDateTime modified;
        bool operator==(const Stamp&) const = default;
    };
    struct ShownSlot {
        QAction* icon = nullptr;
        std::optional<Stamp> stamp;
        std::optional<ElementReport> report;
        bool checking = false;
    };

    void Finished(int slot, int generation, const ElementReport& report);
    void ShowIcon(int slot);

    ElementChecker check_;
    std::array<ShownSlot, SlotCount> slots_;
    /// Which request of each slot is the latest; a worker reads it to skip superseded work.
    std::shared_ptr<std::array<std::atomic<int>, SlotCount>> generations_;
    QThreadPool pool_;
};
