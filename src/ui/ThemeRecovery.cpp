// Nothing is lost when the window closes, crashes or is killed: the theme is kept as a recovery
// within a second of each change, and the next start offers it under «Тема» without asking.

#include "ErrorBox.h"
#include "MainForm.h"
#include "UserDialogs.h"
#include "editor/RecoveryProject.h"
#include "theme/ThemeProject.h"

#include <QDir>
#include <QFileInfo>
#include <filesystem>

namespace {

QString FromStd(const std::string& text) {
    return QString::fromStdString(text);
}

} // namespace

void TForm1::FindLeftRecovery() {
    leftRecovery_.clear();
    if (!layout_.stateFolder.empty()) {
        for (const std::string& folder : FindLeftRecoveries(layout_.stateFolder)) {
            if (!RecoveryOutdated(folder)) {
                leftRecovery_ = FromStd(folder);
                break;
            }
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    }
    restoreItem_->setEnabled(!leftRecovery_.isEmpty());
}

void TForm1::KeepRecovery() {
    if (!recoverySaver_)
        return;
    {
        std::lock_guard lock(recoveryMutex_);
        recoveryProject_ = editor_.Project();
        recoveryWanted_ = editor_.HasWork();
    }
    recoverySaver_->Post(editor_.Document());
}

void TForm1::FlushRecovery() {
    if (recoverySaver_)
        recoverySaver_->Flush();
}

void TForm1::RestoreRecoveryClick() {
    if (building_ || leftRecovery_.isEmpty())
        return;
    CheckStaging();
    if (editor_.HasWork() &&
        !dialogs_.Ask(this, windowTitle(),
                      tr("Восстановить несохранённую тему и отказаться от текущих изменений?")))
        return;
    const std::string folder = leftRecovery_.toStdString();
    const std::string project = RecoveryProjectOf(folder);
    const std::optional<OpenedProject> opened = editor_.RestoreRecovery(folder);
    if (!opened)
        return;
    // Saved again where it was saved before, when that project is still there.
    const bool projectThere = !project.empty() && QFileInfo(FromStd(project)).isDir() &&
                              QFileInfo::exists(FromStd(ProjectManifestPath(project)));
    if (projectThere)
        editor_.BindProject(project);
    ShowProjectName();
    KeepRecovery();
    // Its theme is this window's now, kept in this window's own recovery.
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    FindLeftRecovery();
    // The note said there was one; with it restored it would mislead.
    if (leftRecovery_.isEmpty())
        ShowNote([] { return QString(); });
    if (opened->lastPicture >= 0)
        ShowInPreview(opened->lastPicture);
}
