// «Подогнать…»: a slot's file fitted to its element in a dialog of the slot's kind, and the
// fitted file chosen for the slot as any file is.

#include "ErrorBox.h"
#include "FitPictureDialog.h"
#include "FitSoundDialog.h"
#include "FittedFiles.h"
#include "MainForm.h"
#include "OverviewRow.h"
#include "SlotFindings.h"
#include "ThemeOverview.h"
#include "UserDialogs.h"
#include "system/Errors.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

QString TForm1::FitOutputFolder() const {
    // A project keeps its files together, each under its element's name.
    if (!ProjectFolder().isEmpty())
        return ProjectFolder();
    // Beside the staging folder: the program's folder for a copy that keeps its files there,
    // the user's data folder for an installed one.
    return QFileInfo(QString::fromStdString(layout_.tempDir)).dir().filePath("fitted");
}

bool TForm1::CanFitSlot(int slot) const {
    return !building_ && editor_.Document().CurrentFile(slot) != nullptr;
}

void TForm1::FitSlotClick(int slot) {
    if (building_)
        return;
    CheckStaging();
    const SlotFile* file = editor_.Document().CurrentFile(slot);
    if (!file)
        return;
    // The staged copy is what the theme packs, whatever became of the file it was copied from.
    const FitSource source{QString::fromStdString(file->stagedPath),
                           QString::fromStdString(file->sourcePath)};
    const QString& shown = source.name;
    QString fitted;
    try {
        if (SlotLayouts[slot].kind == skMelody) {
            FitSoundDialog dialog(dialogs_, slot, source, FitOutputFolder(), this);
            dialogs_.RunModal(dialog);
            if (dialog.result() == QDialog::Accepted)
                fitted = dialog.OutputPath();
        } else {
            ThemeFiles theme;
            for (int other = 0; other < SlotCount; ++other)
                if (const SlotFile* chosen = editor_.Document().CurrentFile(other))
                    theme[other] = chosen->stagedPath;
            FitPictureDialog dialog(dialogs_, slot, source, theme, FitOutputFolder(), this);
            dialogs_.RunModal(dialog);
            if (dialog.result() == QDialog::Accepted)
                fitted = dialog.OutputPath();
        }
    } catch (const FitError& error) {
        if (error.Problem() == FitProblem::MidiKept) {
            dialogs_.ShowMessage(this, windowTitle(),
                                 tr("«%1» — мелодия MIDI, формат самого телефона: он играет её "
                                    "как есть, подгонять её не нужно.")
                                     .arg(QDir::toNativeSeparators(shown)));
            return;
        }
        throw KestrovaError(FitErrorText(error, source).toStdString());
    }
    if (!fitted.isEmpty())
        TakeSlotFile(slot, fitted);
}

void TForm1::FindingsClick(int slot) {
    const std::optional<ElementReport>& report = findings_->Report(slot);
    if (!report)
        return;
    const bool fitMends =
        std::any_of(report->findings.begin(), report->findings.end(),
                    [](const Finding& finding) { return FitMends(finding.code); });
    if (fitMends && CanFitSlot(slot)) {
        FitSlotClick(slot);
        return;
    }
    OverviewClick();
    overview_->ScrollToSlot(slot);
}
