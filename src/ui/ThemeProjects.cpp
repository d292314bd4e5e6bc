// The theme as a project folder in the window: «Новая тема», «Сохранить проект», «Сохранить
// проект как…», «Последние темы», «Очистить» on a slot, and the project's name in the status bar.

#include "DropTarget.h"
#include "ErrorBox.h"
#include "MainForm.h"
#include "Translations.h"
#include "UserDialogs.h"
#include "editor/StartTime.h"
#include "theme/ThemeProject.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>

namespace {

// The editor and the folder layout take std::string, so these convert at each call.
std::string ToStd(const QString& text) {
    return text.toStdString();
}

QString FromStd(const std::string& text) {
    return QString::fromStdString(text);
}

// The recent list keeps at most this many entries, newest first, stored as a string list under
// this key.
constexpr int RecentThemeCount = 10;
const QString RecentThemesKey = QStringLiteral("recentThemes");

// The folder a project path stands for: the folder itself, or the one its theme.ini is in.
QString ProjectFolderOf(const QString& path) {
    const QFileInfo info(path);
    // A path that does not exist is not a folder, so it is taken as a file and its parent folder
    // is returned.
    return info.isDir() ? info.absoluteFilePath() : info.absolutePath();
}

} // namespace

QStringList RecentThemes() {
    // An empty list when nothing was ever stored.
    return EditorSettings().value(RecentThemesKey).toStringList();
}

// Any earlier copy of the path is removed, so it appears once and moves to the front. The list is
// then cut to RecentThemeCount. Example: with 10 entries and a new path, the list grows to 11 and
// the oldest is dropped.
void TForm1::RememberTheme(const QString& path) {
    QStringList recent = RecentThemes();
    recent.removeAll(path);
    recent.prepend(path);
    while (recent.size() > RecentThemeCount)
        recent.removeLast();
    EditorSettings().setValue(RecentThemesKey, recent);
    FillRecentMenu();
}

void TForm1::FillRecentMenu() {
    recentMenu_->clear();
    const QStringList recent = RecentThemes();
    for (const QString& path : recent) {
        QAction* item = recentMenu_->addAction(QDir::toNativeSeparators(path));
        connect(item, &QAction::triggered, this,
                [this, path] { RunHandler(dialogs_, this, [&] { OpenRecentTheme(path); }); });
    }
    recentMenu_->setEnabled(!recent.isEmpty());
}

// A path that has gone is dropped from the list and the user is told, instead of trying to open
// it.
void TForm1::OpenRecentTheme(const QString& path) {
    if (!QFileInfo::exists(path)) {
        QStringList recent = RecentThemes();
        recent.removeAll(path);
        EditorSettings().setValue(RecentThemesKey, recent);
        FillRecentMenu();
        dialogs_.ShowMessage(this, windowTitle(),
                             tr("«%1» больше нет: тема убрана из списка последних.")
                                 .arg(QDir::toNativeSeparators(path)));
        return;
    }
    OpenThemeFile(path);
}

// Does nothing during a build. Asks only when there is work to lose, and then starts with the
// publication date taken from the current UTC clock.
void TForm1::NewThemeClick() {
    if (building_)
        return;
    CheckStaging();
    if (editor_.HasWork() &&
        !dialogs_.Ask(this, windowTitle(),
                      tr("Начать новую тему и отказаться от текущих изменений?")))
        return;
    ThemeMetadata texts;
    texts.Published = DefaultPublicationDate(ReadUtcClock());
    editor_.NewTheme(texts);
}

void TForm1::SaveProjectClick() {
    // A theme not yet bound to a folder has nowhere to save, so it goes to Save As.
    if (ProjectFolder().isEmpty())
        SaveProjectAsClick();
    else
        SaveProjectInto(ProjectFolder());
}

void TForm1::SaveProjectAsClick() {
    if (building_)
        return;
    FileRequest request;
    request.title = tr("Сохранить проект как");
    request.filters = {{tr("Папка проекта"), {"*"}}};
    const QString project = ProjectFolder();
    request.directory = project.isEmpty() ? FromStd(layout_.themesFolder) : project;
    const QString chosen = dialogs_.ChooseSaveFile(this, request);
    if (chosen.isEmpty())
        return;
    // A theme.ini chosen stands for its folder.
    const QString folder =
        QFileInfo(chosen).fileName() == FromStd(std::string(ProjectManifestFileName))
            ? QFileInfo(chosen).absolutePath()
            : QFileInfo(chosen).absoluteFilePath();
    const QString manifest = QDir(folder).filePath(FromStd(std::string(ProjectManifestFileName)));
    // Asks only when a different folder already holds a manifest; saving over the current project
    // does not ask.
    if (folder != project && QFileInfo::exists(manifest) &&
        !dialogs_.Ask(this, windowTitle(),
                      tr("В папке «%1» уже есть проект. Заменить его файлы этой темой?")
                          .arg(QDir::toNativeSeparators(folder))))
        return;
    SaveProjectInto(folder);
}

void TForm1::SaveProjectInto(const QString& folder) {
    if (building_)
        return;
    CheckStaging();
    // A failed save leaves the recent list, the name panel and the recovery as they were.
    if (!editor_.SaveProject(ToStd(folder)))
        return;
    RememberTheme(folder);
    ShowProjectName();
    KeepRecovery();
}

QString TForm1::ProjectPanelText() const {
    return projectPanel_->text();
}

void TForm1::ShowProjectName() {
    const QString project = ProjectFolder();
    if (project.isEmpty()) {
        projectPanel_->clear();
        projectPanel_->setToolTip(QString());
        return;
    }
    // The mark stays while the theme differs from what was opened or saved last.
    const QString name = QFileInfo(project).fileName();
    // Example: a project folder named Autumn with unsaved work shows as "Autumn *".
    projectPanel_->setText(editor_.HasWork() ? name + QStringLiteral(" *") : name);
    projectPanel_->setToolTip(QDir::toNativeSeparators(project));
}

QString TForm1::OpenProjectFile(const QString& path) {
    // Bound to its folder, which a save writes theme.ini into, whichever manifest was opened.
    const std::optional<OpenedProject> opened =
        editor_.OpenProject(ToStd(path), ToStd(ProjectFolderOf(path)));
    // An empty string tells the caller that opening failed; on success the caller gets the folder
    // the theme is now bound to.
    if (!opened)
        return {};
    if (opened->lastPicture >= 0)
        ShowInPreview(opened->lastPicture);
    // The project still opens; the user is only told which files were not found.
    if (!opened->missingFiles.empty()) {
        QStringList missing;
        for (const MissingFile& file : opened->missingFiles)
            missing << QDir::toNativeSeparators(FromStd(file.path));
        dialogs_.ShowMessage(this, windowTitle(),
                             tr("Файлов, которые называет проект, нет; их элементы пусты:\n%1")
                                 .arg(missing.join("\n")));
    }
    return ProjectFolder();
}

void TForm1::ClearSlotClick(int slot) {
    if (building_)
        return;
    editor_.ClearSlot(slot);
}
