#pragma once
// The editor's main window: the theme's texts, one field per slot on three pages with the
// phone-screen preview, the colour scheme, "Создать тему", the status bar and the progress bar.

#include "Captions.h"
#include "FolderLayout.h"
#include "HeldStagingFolder.h"
#include "editor/RecoveryFolder.h"
#include "editor/RecoverySaver.h"
#include "editor/ThemeEditor.h"

#include <QMainWindow>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <mutex>

class ClickLabel;
class ElidedLabel;
class PhoneScreensWindow;
class QAction;
class QMenu;
class QMenuBar;
class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStatusBar;
class QTabWidget;
class QToolButton;
class SlotField;
class SlotFindings;
class ThemeOverview;
class UserDialogs;
enum class Language;

inline constexpr int ClientWidth = 946;
inline constexpr int ClientHeight = 510;

class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    /// programFolder ends with a separator: the staging folder "temp", descr.ini and the
    /// archives live there. FormCreate runs before the constructor returns.
    TForm1(UserDialogs& dialogs, QString programFolder, QWidget* parent = nullptr);
    /// Where descr.ini, help.chm, the staging folder, the archives and the log are.
    TForm1(UserDialogs& dialogs, FolderLayout layout, QWidget* parent = nullptr);
    /// Runs FormDestroy.
    ~TForm1() override;

    const ThemeDocument& State() const { return editor_.Document(); }
    ThemeEditor& Editor() { return editor_; }
    UserDialogs& Dialogs() { return dialogs_; }
    bool Building() const { return building_; }
    QString StatusText() const;
    /// Panel 0 of the status bar, with the whole text as its hint; text is asked again when the
    /// language changes.
    void ShowStatus(std::function<QString()> text);
    /// The status bar's note on where this window's files go: that it stages apart from another
    /// running editor, or where the last build wrote its theme. The whole text, however little
    /// of it the panel shows.
    QString NoteText() const;
    void ShowNote(std::function<QString()> text);
    /// The overview window, once "Обзор темы…" has opened it.
    ThemeOverview* Overview() const { return overview_; }
    /// The phone-screens window, once "Экраны телефона…" has opened it.
    PhoneScreensWindow* Screens() const { return screens_; }
    /// The findings on each slot's file, beside its field.
    const SlotFindings& Findings() const { return *findings_; }
    /// Brings the first element without a file into view in the overview, if it is open.
    void ShowFirstMissing();
    /// Shows what changed in the document: a text, a slot's field and its overview row, the
    /// scheme group and the overview's scheme, or all of it. Runs after every change.
    void Refresh(const DocumentChange& change = DocumentChange::OfWhole());

    void FormCreate();
    void FormDestroy();
    void TCButtonClick();
    void CheckBox1Click();
    void SpeedButton2Click();
    void ChooseMelodyClick(QLineEdit* field);
    void ChoosePictureClick(QLineEdit* field);
    void TNEditExit();
    void TAEditExit();
    void TDEditExit();
    void TVEditExit();
    void TVendEditExit();
    void TPEditExit();
    void TUEditExit();
    void OpenThemeClick();
    /// «Отменить»: the last step taken back.
    void UndoClick();
    /// «Повторить»: the step taken back made again.
    void RedoClick();
    /// Opens a theme archive, a project's folder or its theme.ini in place of the current theme,
    /// asking first when that holds work, and lists it among the recent themes.
    void OpenThemeFile(const QString& path);
    /// «Новая тема»: nothing chosen, no project, asking first when the theme holds work.
    void NewThemeClick();
    /// «Сохранить проект»: into the open project's folder; the first time as «…как».
    void SaveProjectClick();
    /// «Сохранить проект как…»: asks for a folder, and before replacing another project there.
    void SaveProjectAsClick();
    /// A theme of «Последние темы»; one that is gone is said so and taken off the list.
    void OpenRecentTheme(const QString& path);
    /// «Очистить» on a slot's field.
    void ClearSlotClick(int slot);
    /// «Восстановить несохранённую тему»: the theme a run that ended without saving it left,
    /// opened as unsaved work and bound to its project again; its recovery is then removed.
    void RestoreRecoveryClick();
    /// The recovery a run left that RestoreRecoveryClick restores; empty when there is none.
    QString LeftRecovery() const { return leftRecovery_; }
    /// Waits until this window's own recovery is written as the theme is now.
    void FlushRecovery();
    /// The open project's folder; empty while the theme is no project.
    QString ProjectFolder() const { return QString::fromStdString(editor_.Project()); }
    /// The status bar's panel with the project's name, «*» after it while it has unsaved work.
    QString ProjectPanelText() const;
    void OverviewClick();
    void ScreensClick();
    void ColourSchemeClick();
    void ThemesFolderClick();
    void N6Click();
    void N10Click();
    void N11Click();
    /// Puts the window in language at once and remembers the choice for the next run.
    void LanguageClick(Language language);
    void Image3Click();
    void Image4Click();
    /// «Подогнать…»: the slot's file fitted to its element in a dialog, the result chosen for
    /// the slot. A MIDI melody is kept as it is, and the user told so.
    void FitSlotClick(int slot);
    /// Where fitted files go: the open project's folder, else "fitted" beside the staging
    /// folder.
    QString FitOutputFolder() const;
    /// Whether the slot has a file to fit and no build runs.
    bool CanFitSlot(int slot) const;
    /// A click on the findings beside a slot's field: the fit dialog when fitting mends a
    /// finding, otherwise the element in the overview.
    void FindingsClick(int slot);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void CreateControls();
    void AddPage(QWidget* page, const char* caption);
    QMenu* AddMenu(QMenuBar* bar, const char* name, const char* caption);
    QAction* AddItem(QMenu* menu, const char* name, const char* caption, void (TForm1::*handler)());
    void CreateMenu();
    void CreateLanguageMenu(QMenuBar* bar);
    void CreateEditMenu(QMenuBar* bar);
    /// «Отменить» and «Повторить» name the steps they would take, enabled when there is one.
    void RefreshEditMenu();
    /// The preview after undo or redo of step: the picture the theme has now where it changed.
    /// The project the theme is bound to comes back with the step, from the editor's history.
    void RedrawPreview(const StepName& step);
    void CreateSettingsPage(QWidget* page);
    void CreateSlotPages();
    void CreateColourSchemeGroup(QWidget* client);
    void CreateFooter(QWidget* client);
    void SetFocusOrder();
    void Guarded(void (TForm1::*handler)());
    void ShowStatusText();
    /// Throws when another editor holds the staging folder and this one has none of its own.
    void CheckStaging() const;
    /// Asks for the slot's file and takes it. False when nothing was chosen.
    bool ChooseSlotFile(int slot);
    /// The choice of a file for a slot, wherever it came from: the editor's steps, then the
    /// preview for a picture. Refused while a build runs.
    void TakeSlotFile(int slot, const QString& path);
    /// The choice of a custom scheme file: the check box is cleared and the file staged.
    void TakeColourScheme(const QString& path);
    /// Says in the status bar when the staged scheme breaks the format the phone expects.
    void WarnAboutScheme(const QString& path);
    void ShowInPreview(int slot);
    /// What a double-click on the slot's field does.
    void SlotFieldDoubleClick(int slot);
    /// The overview's rows and scheme as far as the change reaches.
    void RefreshOverview(const DocumentChange& change);
    void EndBuild();
    /// The descriptions of the language shown, in the slot fields' hints and in descriptions_.
    void ReadDescriptions();
    /// The phone's picture, its screen in the language shown.
    void ShowPhone();
    void CheckLanguageItem();
    /// Opens a project; returns its folder, empty when refused.
    QString OpenProjectFile(const QString& path);
    void SaveProjectInto(const QString& folder);
    void ShowProjectName();
    /// Looks for recoveries dead runs left, removing those their projects have been saved over
    /// since, and enables «Восстановить несохранённую тему» for the newest of the rest.
    void FindLeftRecovery();
    /// Has this window's recovery written as the theme is now, off the window's thread, or
    /// removed when the theme holds no unsaved work.
    void KeepRecovery();
    void RememberTheme(const QString& path);
    void FillRecentMenu();

    Captions captions_{"TForm1"};
    UserDialogs& dialogs_;
    FolderLayout layout_;
    /// Where this window stages: the layout's folder, or its own while another editor holds that.
    HeldStagingFolder staging_;
    /// Where the slot dialogs open: the program's folder, or the home folder of an installed copy.
    QString dialogFolder_;
    ThemeEditor editor_;
    std::array<QString, SlotCount> descriptions_;
    /// From the click on "Создать тему" until the input that waited during packing is handled.
    bool building_ = false;
    bool closePending_ = false;
    std::function<QString()> status_;
    std::function<QString()> note_;
    ThemeOverview* overview_ = nullptr;
    PhoneScreensWindow* screens_ = nullptr;
    SlotFindings* findings_ = nullptr;
    QString lastMelodyFile_;
    QString lastPictureFile_;
    QString lastSchemeFile_;
    QString lastThemeFile_;
    QMenu* recentMenu_ = nullptr;
    QLabel* projectPanel_ = nullptr;

    QLabel* Image1 = nullptr;
    QTabWidget* TabbedNotebook1 = nullptr;
    QLineEdit* TNEdit = nullptr;
    QLineEdit* TAEdit = nullptr;
    QLineEdit* TDEdit = nullptr;
    QLineEdit* TVEdit = nullptr;
    QLineEdit* TREdit = nullptr;
    QLineEdit* TVendEdit = nullptr;
    QLineEdit* TPEdit = nullptr;
    QLineEdit* TUEdit = nullptr;
    /// The metadata fields in MetadataField order.
    std::array<QLineEdit*, MetadataFieldCount> metadataEdits_{};
    std::array<SlotField*, SlotCount> slotFields_{};
    QFrame* Panel2 = nullptr;
    QLabel* Image2 = nullptr;
    /// The slot whose picture the preview shows; -1 while it shows none.
    int previewSlot_ = -1;
    QPushButton* TCButton = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QLineEdit* CSEdit = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QProgressBar* ProgressBar1 = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* statusPanel0_ = nullptr;
    ElidedLabel* statusPanel2_ = nullptr;
    QAction* restoreItem_ = nullptr;
    QString leftRecovery_;
    // This window's recovery: what the saver's worker writes next, guarded by recoveryMutex_. The
    // saver is last, so it has written what was posted before the rest goes.
    std::unique_ptr<RecoveryFolder> recoveryFolder_;
    std::mutex recoveryMutex_;
    std::string recoveryProject_;
    bool recoveryWanted_ = false;
    std::unique_ptr<RecoverySaver> recoverySaver_;
    QAction* undoItem_ = nullptr;
    QAction* redoItem_ = nullptr;
    QAction* russianItem_ = nullptr;
    QAction* englishItem_ = nullptr;
};
