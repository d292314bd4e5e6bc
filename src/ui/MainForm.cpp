/*
 * Implements the main window, which turns user actions into calls on editor_ and redraws from the
 * change notices the editor sends back. The constructor stages into a folder held for this window
 * and starts a new theme. When the layout has a state folder, it also subscribes a recovery saver.
 * After that, each DocumentChange feeds Refresh, which rewrites only the fields, slots and scheme
 * the change covers. Handlers that stage or open files return while building_ is set. A build
 * disables its button and undo, repaints during packing without taking input, and puts off a close
 * until EndBuild.
 */
#include "MainForm.h"

#include "Artwork.h"
#include "ColourSchemeProblems.h"
#include "ColourSchemeWindow.h"
#include "DropTarget.h"
#include "ElidedLabel.h"
#include "ErrorBox.h"
#include "FileFilters.h"
#include "HelpUnit.h"
#include "PhoneScreensWindow.h"
#include "SlotField.h"
#include "SlotFindings.h"
#include "ThemeOverview.h"
#include "Translations.h"
#include "UserDialogs.h"
#include "WebLinks.h"
#include "editor/RecoveryProject.h"
#include "editor/SlotDescriptions.h"
#include "editor/StartTime.h"
#include "system/Errors.h"
#include "system/PathNames.h"
#include "theme/ColourScheme.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

namespace {

// Repainting more often than the screen refreshes only slows the packing down.
constexpr qint64 RepaintIntervalMs = 16;

// Routes the editor's build feedback to the window: status text, progress bar value, and warnings
// kept for after the build.
class WindowBuildReporter : public BuildReporter {
public:
    WindowBuildReporter(TForm1& form, QProgressBar* progress) : form_(form), progress_(progress) {}
    void SetStatus(BuildStatus status) override {
        // Passes a function rather than text, so ShowStatusText can produce it again in another
        // language.
        form_.ShowStatus([status] { return StatusText(status); });
        // Also scrolls the overview to its first missing item when the overview is visible.
        if (status == BuildStatus::NotAllSettings)
            form_.ShowFirstMissing();
    }
    void SetProgress(int position) override { progress_->setValue(position); }
    void Warn(BuildWarning warning, const std::string& detail) override {
        switch (warning) {
        case BuildWarning::TitleNotPortable: {
            QStringList quoted;
            // Each offending character is quoted on its own, so a detail of "?:" is shown as «?»,
            // «:».
            for (char c : detail)
                quoted << QStringLiteral("«%1»").arg(QLatin1Char(c));
            warnings_ << TForm1::tr("Название темы содержит %1: карта памяти FAT и Windows не "
                                    "допускают таких знаков в имени файла, поэтому архив нельзя "
                                    "скопировать на такую карту под этим именем.")
                             .arg(quoted.join(QStringLiteral(", ")));
            break;
        }
        }
    }
    /// Shown once the build is over, not in the middle of it.
    const QStringList& Warnings() const { return warnings_; }

    // Static, because the status lambda calls it after the reporter, which lives only for the
    // build, is gone.
    static QString StatusText(BuildStatus status) {
        switch (status) {
        case BuildStatus::NotEnoughElements:
            return TForm1::tr("Не хватает элементов темы!");
        case BuildStatus::NotAllSettings:
            return TForm1::tr("Не все настройки темы установлены!");
        case BuildStatus::InProgress:
            return TForm1::tr("В процессе...");
        case BuildStatus::Done:
            return TForm1::tr("Сделано!!!");
        }
        // Reached only for a value outside the enumeration, and gives an empty status.
        return {};
    }

private:
    TForm1& form_;
    QProgressBar* progress_;
    QStringList warnings_;
};

// What opening a theme left out, in one message.
QString OpenedThemeText(const OpenedTheme& opened) {
    // Each problem found adds one paragraph, and the paragraphs are joined with a blank line
    // between them.
    QStringList parts;
    if (opened.descriptor == DescriptorStatus::Missing)
        parts << TForm1::tr("В теме нет описания config.spc: файлы разложены по элементам по их "
                            "именам.");
    if (opened.descriptor == DescriptorStatus::Unreadable)
        parts << TForm1::tr("Описание config.spc не читается (%1): файлы разложены по элементам "
                            "по их именам.")
                     .arg(QString::fromStdString(opened.descriptorProblem));
    const auto list = [](const std::vector<std::string>& names) {
        QStringList shown;
        for (const std::string& name : names)
            shown << QString::fromStdString(name);
        return shown.join(", ");
    };
    if (!opened.unmatchedEntries.empty())
        parts << TForm1::tr("Файлы, которые не относятся ни к одному элементу: %1.")
                     .arg(list(opened.unmatchedEntries));
    if (!opened.unknownResources.empty())
        parts << TForm1::tr("Файлы, которые описание называет, но которых нет в теме: %1.")
                     .arg(list(opened.unknownResources));
    if (!opened.emptySlots.empty()) {
        // Slot numbers become their names through SlotNames before they are listed.
        std::vector<std::string> names;
        for (int slot : opened.emptySlots)
            names.emplace_back(SlotNames[slot]);
        parts << TForm1::tr("Элементы без файла: %1.").arg(list(names));
    }
    return parts.join("\n\n");
}

// How a menu names a step: "выбор файла для idle_wallpaper".
QString StepText(const StepName& step) {
    using Kind = StepName::Kind;
    switch (step.kind) {
    case Kind::Choice:
        return TForm1::tr("выбор файла для %1").arg(QLatin1String(SlotNames[step.slot]));
    case Kind::Text: {
        // The field as its label calls it, without the colon.
        static constexpr const char* labels[] = {QT_TRANSLATE_NOOP("TForm1", "Название:"),
                                                 QT_TRANSLATE_NOOP("TForm1", "Автор:"),
                                                 QT_TRANSLATE_NOOP("TForm1", "Дата создания:"),
                                                 QT_TRANSLATE_NOOP("TForm1", "Версия темы:"),
                                                 QT_TRANSLATE_NOOP("TForm1", "Разрешение"),
                                                 QT_TRANSLATE_NOOP("TForm1", "Продавец:"),
                                                 QT_TRANSLATE_NOOP("TForm1", "Цена:"),
                                                 QT_TRANSLATE_NOOP("TForm1", "URL:")};
        // step.field indexes labels, so the array follows the MetadataField order. The label is
        // translated when called, so "Автор:" loses its colon and appears as «Автор» in the step
        // name.
        QString label = TForm1::tr(labels[static_cast<std::size_t>(step.field)]);
        if (label.endsWith(':'))
            label.chop(1);
        return TForm1::tr("правка поля «%1»").arg(label);
    }
    case Kind::Scheme:
        return TForm1::tr("выбор файла цветовой схемы");
    case Kind::DefaultScheme:
        return TForm1::tr("цветовая схема по умолчанию");
    case Kind::Clear:
        return TForm1::tr("очистка %1").arg(QLatin1String(SlotNames[step.slot]));
    case Kind::OpenTheme:
        return TForm1::tr("открытие темы");
    case Kind::OpenProject:
        return TForm1::tr("открытие проекта");
    case Kind::NewTheme:
        return TForm1::tr("новая тема");
    }
    return {};
}

std::string ToStd(const QString& text) {
    return text.toStdString();
}

QString FromStd(const std::string& text) {
    return QString::fromStdString(text);
}

// Only an edit that differs is written, so the caret stays where the user is typing.
enum class Caret { AtEnd, AtStart };
// Skipping an equal text keeps the caret in place. AtStart moves the caret to 0 so a field
// narrower than its text shows the text's beginning; otherwise setText leaves the caret at the
// end.
void ShowText(QLineEdit* edit, const QString& text, Caret caret = Caret::AtEnd) {
    if (edit->text() == text)
        return;
    edit->setText(text);
    if (caret == Caret::AtStart)
        edit->setCursorPosition(0);
}

} // namespace

// Delegates with every file kept beside the program; PortableLayout leaves stateFolder empty, so
// this window keeps no recovery.
TForm1::TForm1(UserDialogs& dialogs, QString programFolder, QWidget* parent)
    : TForm1(dialogs, PortableLayout(ToStd(programFolder)), parent) {}

// staging_ is built from layout_.tempDir and editor_ from staging_.Path(), so the members must be
// declared in that order. An installed copy starts its file dialogs in the home folder, and a
// portable one starts them in its data folder.
TForm1::TForm1(UserDialogs& dialogs, FolderLayout layout, QWidget* parent)
    : QMainWindow(parent), dialogs_(dialogs), layout_(std::move(layout)), staging_(layout_.tempDir),
      dialogFolder_(layout_.installed ? QDir::homePath() + "/" : FromStd(layout_.dataFolder)),
      editor_(staging_.Path(), std::make_unique<ActivityLog>(layout_.logPath)) {
    InitArtwork();
    CreateControls();
    ShowStatus([] { return tr("Вас приветствует Kestrova для Benq-Siemens EL71!"); });
    editor_.Subscribe([this](const DocumentChange& change) { Refresh(change); });
    editor_.Subscribe([this](const DocumentChange&) { ShowProjectName(); });
    // Runs through Guarded, so a failure while reading descriptions or starting the theme goes to
    // RunHandler instead of escaping the constructor.
    Guarded(&TForm1::FormCreate);
    if (!layout_.stateFolder.empty()) {
        recoveryFolder_ = std::make_unique<RecoveryFolder>(layout_.stateFolder);
        recoverySaver_ = std::make_unique<RecoverySaver>([this](const ThemeDocument& document) {
            std::string project;
            bool wanted = false;
            {
                // The project name and the wanted flag are copied under recoveryMutex_, so the
                // lock is held only for the copy and not for the write or removal.
                std::lock_guard lock(recoveryMutex_);
                project = recoveryProject_;
                wanted = recoveryWanted_;
            }
            // A theme that is all saved, or not begun, has nothing to recover.
            if (wanted)
                WriteRecovery(recoveryFolder_->Path(), document, project);
            else
                recoveryFolder_->Remove();
        });
        // After the start-up's own new theme, which is nothing to recover.
        editor_.Subscribe([this](const DocumentChange&) { KeepRecovery(); });
    }
    FindLeftRecovery();
    // The note points to the menu item only when a recovery left by an earlier run was found.
    if (!leftRecovery_.isEmpty())
        ShowNote([] {
            return tr("Есть несохранённая тема: «Тема» → «Восстановить несохранённую тему».");
        });
    // When another editor holds the shared folder, the note names both folders. If no private
    // folder could be made, it says instead that files cannot be chosen, and CheckStaging reports
    // the problem at once.
    if (staging_.HeldElsewhere()) {
        const QString shared = QDir::toNativeSeparators(FromStd(layout_.tempDir));
        const QString own = QDir::toNativeSeparators(FromStd(staging_.Path()));
        if (staging_.Problem().empty())
            ShowNote([shared, own] {
                return tr("Папку «%1» занял другой запущенный редактор: файлы этого окна "
                          "собираются в «%2».")
                    .arg(shared, own);
            });
        else
            ShowNote([shared] {
                return tr("Папку «%1» занял другой запущенный редактор, а своей папки у этого "
                          "окна нет: выбрать файлы в нём нельзя.")
                    .arg(shared);
            });
        // Throws only when Problem() is set, so with a private folder in place this does nothing.
        RunHandler(dialogs_, this, [this] { CheckStaging(); });
    }
}

TForm1::~TForm1() {
    // The window is going away, so the box has no owner.
    RunHandler(dialogs_, nullptr, [this] { FormDestroy(); });
}

QString TForm1::StatusText() const {
    return statusPanel0_->text();
}

// Stored as a function so changeEvent can evaluate it again after a language change.
void TForm1::ShowStatus(std::function<QString()> text) {
    status_ = std::move(text);
    ShowStatusText();
}

void TForm1::ShowStatusText() {
    const QString text = status_();
    statusPanel0_->setText(text);
    // The panel keeps its width, so a longer text is read whole from the hint.
    statusPanel0_->setToolTip(text);
}

QString TForm1::NoteText() const {
    return statusPanel2_->WholeText();
}

// Like ShowStatus; the panel keeps the whole text, which NoteText reads back.
void TForm1::ShowNote(std::function<QString()> text) {
    note_ = std::move(text);
    statusPanel2_->SetWholeText(note_());
}

// Called before anything stages a file. The thrown KestrovaError carries the reason from
// HeldStagingFolder to the handler's error box.
void TForm1::CheckStaging() const {
    if (!staging_.Problem().empty())
        throw KestrovaError(staging_.Problem());
}

// Order matters: captions, then the stored status and note, the phone picture and the language
// item. Descriptions are read before Refresh because Refresh shows them in empty slot fields.
void TForm1::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        captions_.Retranslate();
        if (status_)
            ShowStatusText();
        if (note_)
            statusPanel2_->SetWholeText(note_());
        ShowPhone();
        CheckLanguageItem();
        // The slot fields that show their description show it in the new language.
        ReadDescriptions();
        Refresh();
    }
    QMainWindow::changeEvent(event);
}

// Runs a member handler through RunHandler with this window as the owner of any error box.
void TForm1::Guarded(void (TForm1::*handler)()) {
    RunHandler(dialogs_, this, [this, handler] { (this->*handler)(); });
}

// The new theme's publication date and the opened log share one clock reading. ForgetHistory keeps
// the start-up theme from becoming an undoable step.
void TForm1::FormCreate() {
    ReadDescriptions();
    TabbedNotebook1->setCurrentIndex(0);
    const UtcTime start = ReadUtcClock();
    ThemeMetadata texts;
    texts.Published = DefaultPublicationDate(start);
    editor_.NewTheme(texts);
    editor_.ForgetHistory();
    RefreshEditMenu();
    editor_.OpenLog(start);
}

void TForm1::ReadDescriptions() {
    // The description file is picked per language from the data folder.
    const auto descriptions = ReadSlotDescriptions(
        layout_.dataFolder + std::string(SlotDescriptionsFile(CurrentLanguage())));
    // For a slot with a description whose target is 132 × 176, the hint gets a second line with
    // that size. A slot with no description gets an empty hint even when it has a size.
    for (int slot = 0; slot < SlotCount; ++slot) {
        descriptions_[slot] = FromStd(descriptions[slot]);
        QString hint = descriptions_[slot];
        // A slot without a description keeps its field without a hint.
        if (const std::optional<SlotSize> size = SlotTargetSize(slot); size && !hint.isEmpty())
            hint += '\n' + tr("Размер элемента на экране: %1 × %2 пикселей")
                               .arg(size->width)
                               .arg(size->height);
        slotFields_[slot]->setToolTip(hint);
    }
}

void TForm1::ShowPhone() {
    Image1->setPixmap(QPixmap(PhonePicture()));
}

void TForm1::FormDestroy() {
    editor_.CloseLog();
}

// Only the parts the change covers are rewritten, and ShowText skips equal text, so the notice
// sent by a field's own edit does not disturb the typing.
void TForm1::Refresh(const DocumentChange& change) {
    const ThemeDocument& document = editor_.Document();
    for (const MetadataFieldInfo& field : MetadataFields)
        if (change.CoversText(field.field))
            ShowText(metadataEdits_[static_cast<std::size_t>(field.field)],
                     FromStd(document.Text(field.field)));
    for (int slot = 0; slot < SlotCount; ++slot) {
        if (!change.CoversSlot(slot))
            continue;
        // A description longer than its field is read from its beginning; a path shows the
        // file's name at its end.
        const std::string& picked = document.PickedPath(slot);
        if (picked.empty())
            ShowText(slotFields_[slot], descriptions_[slot], Caret::AtStart);
        else
            ShowText(slotFields_[slot], FromStd(picked));
        // The findings compare the staged copy with its source; an empty slot clears them with
        // empty strings.
        const SlotFile* file = document.CurrentFile(slot);
        findings_->Show(slot, file ? FromStd(file->stagedPath) : QString(),
                        file ? FromStd(file->sourcePath) : QString());
    }
    if (change.CoversScheme()) {
        const SchemeChoice scheme = document.Scheme();
        // Using the default scheme disables both the custom path field and its button.
        CheckBox1->setChecked(scheme.useDefault);
        CSEdit->setEnabled(!scheme.useDefault);
        SpeedButton2->setEnabled(!scheme.useDefault);
        ShowText(CSEdit, FromStd(scheme.pickedPath));
    }
    RefreshOverview(change);
    RefreshEditMenu();
}

// Names the next undo and redo steps in the menu. Both items stay disabled during a build even
// when a step exists.
void TForm1::RefreshEditMenu() {
    const std::optional<StepName> undo = editor_.UndoName();
    const std::optional<StepName> redo = editor_.RedoName();
    undoItem_->setText(undo ? tr("Отменить: %1").arg(StepText(*undo)) : tr("&Отменить"));
    redoItem_->setText(redo ? tr("Повторить: %1").arg(StepText(*redo)) : tr("&Повторить"));
    undoItem_->setEnabled(undo && !building_);
    redoItem_->setEnabled(redo && !building_);
}

// The name is read before Undo, since afterwards the step becomes the redo step. It is used only
// when Undo reports success.
void TForm1::UndoClick() {
    const std::optional<StepName> step = editor_.UndoName();
    if (editor_.Undo())
        RedrawPreview(*step);
}

void TForm1::RedoClick() {
    const std::optional<StepName> step = editor_.RedoName();
    if (editor_.Redo())
        RedrawPreview(*step);
}

// Undoing the choice for slot 5 previews slot 5 if it still has a file. If slot 5 was on show and
// is now empty, the preview is hidden. Undoing an opened theme uses previewSlot_ instead.
void TForm1::RedrawPreview(const StepName& step) {
    // A choice taken back or made again shows as a choice does; a theme replaced keeps the
    // preview's slot, with its picture as it is now.
    const bool ofSlot = step.kind == StepName::Kind::Choice || step.kind == StepName::Kind::Clear;
    const int slot = ofSlot ? step.slot : previewSlot_;
    // Nothing is done when no slot is previewed (-1) or when the slot is not a picture.
    if (slot < 0 || SlotLayouts[slot].kind != skPicture)
        return;
    if (editor_.Document().CurrentFile(slot)) {
        ShowInPreview(slot);
    } else if (slot == previewSlot_) {
        Image2->hide();
        previewSlot_ = -1;
    }
}

void TForm1::TCButtonClick() {
    if (building_)
        return;
    // The build deletes the staged files it packs: the recovery copies them first.
    FlushRecovery();
    // building_ is set before anything that may process events, so clicks and closes that arrive
    // during packing see it. The scope guard ends the build even when Build throws.
    building_ = true;
    TCButton->setEnabled(false);
    RefreshEditMenu();
    const auto end = qScopeGuard([this] { EndBuild(); });

    QElapsedTimer sinceRepaint;
    sinceRepaint.start();
    BuildOptions options;
    options.outputDir = layout_.themesFolder;
    // The window repaints while the archive is packed, but user input waits until it is done.
    options.processMessages = [&sinceRepaint] {
        // With 16 ms between repaints, calls that come 5 ms apart process events at most once in
        // each 16 ms.
        if (sinceRepaint.elapsed() < RepaintIntervalMs)
            return;
        sinceRepaint.restart();
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
    WindowBuildReporter reporter(*this, ProgressBar1);
    // The archive's absolute path is worked out before the build, from the title at that moment,
    // for the note shown afterwards.
    const QString archive =
        QFileInfo(FromStd(ThemeArchivePath(options.outputDir, editor_.Document().Metadata().Title)))
            .absoluteFilePath();
    if (editor_.Build(options, reporter))
        ShowNote(
            [archive] { return tr("Тема записана: %1").arg(QDir::toNativeSeparators(archive)); });
    // Each warning gets its own box, after packing is over.
    for (const QString& warning : reporter.Warnings())
        dialogs_.ShowMessage(this, windowTitle(), warning);
}

void TForm1::EndBuild() {
    // Input that arrived while packing is delivered now, while the guard still refuses slot and
    // scheme choices and the button is still disabled, so none of it acts on this build.
    QCoreApplication::processEvents();
    building_ = false;
    TCButton->setEnabled(true);
    RefreshEditMenu();
    // A close refused during the build is tried again from the event loop, once this function and
    // the guard have returned.
    if (closePending_) {
        closePending_ = false;
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

// The editor records the choice; Refresh then enables or disables the path field to match.
void TForm1::CheckBox1Click() {
    editor_.SetUseDefaultScheme(CheckBox1->isChecked());
}

// Refused during a build and when there is nowhere to stage. The chosen file is remembered so the
// next dialog starts at it.
void TForm1::SpeedButton2Click() {
    if (building_)
        return;
    CheckStaging();
    FileRequest request;
    request.title = tr("Выберите файл цветовой схемы");
    request.filters = ColourSchemeFilters();
    request.lastFile = lastSchemeFile_;
    request.mustExist = true;
    const QString chosen = dialogs_.ChooseFile(this, request);
    if (chosen.isEmpty())
        return;
    lastSchemeFile_ = chosen;
    editor_.ChooseColourScheme(ToStd(chosen));
    WarnAboutScheme(chosen);
}

// Stages a given file the way the chooser does, but without a dialog and without updating
// lastSchemeFile_.
void TForm1::TakeColourScheme(const QString& path) {
    if (building_)
        return;
    CheckStaging();
    editor_.UseColourSchemeFile(ToStd(path));
    WarnAboutScheme(path);
}

// The status changes only when ColourSchemeStatus has something to say. The lambda keeps both path
// and reading so the message can be built again in another language.
void TForm1::WarnAboutScheme(const QString& path) {
    // Staged as it is; the phone may still refuse a scheme that breaks the format.
    const ColourSchemeReading reading =
        ReadColourScheme(ReadColourSchemeBytes(editor_.Document().Scheme().stagedPath));
    if (!ColourSchemeStatus(path, reading).isEmpty())
        ShowStatus([path, reading] { return ColourSchemeStatus(path, reading); });
}

// Each Exit handler names its field for the log; eventFilter decides when a field has really been
// left.
void TForm1::TNEditExit() {
    editor_.LogFieldExit(MetadataField::Title);
}
void TForm1::TAEditExit() {
    editor_.LogFieldExit(MetadataField::Author);
}
void TForm1::TDEditExit() {
    editor_.LogFieldExit(MetadataField::Published);
}
void TForm1::TVEditExit() {
    editor_.LogFieldExit(MetadataField::Version);
}
void TForm1::TVendEditExit() {
    editor_.LogFieldExit(MetadataField::Vendor);
}
void TForm1::TPEditExit() {
    editor_.LogFieldExit(MetadataField::Price);
}
void TForm1::TUEditExit() {
    editor_.LogFieldExit(MetadataField::Url);
}

// Filters events of the metadata edits: it stops their own undo and redo shortcuts, and turns a
// real focus move into EndTextEdit plus the field's Exit handler.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride) {
        // The theme's history takes an edit back, not the field's own: the field's would undo
        // keystrokes the theme has recorded already, as a step «Отменить» would then repeat.
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
            key->keyCombination() == QKeyCombination(Qt::CTRL, Qt::Key_Y)) {
            // Ignoring a ShortcutOverride lets the key go on to the shortcut system, so the
            // window's undo and redo actions receive it instead of the edit.
            event->ignore();
            return true;
        }
    }
    if (event->type() != QEvent::FocusOut)
        return QMainWindow::eventFilter(watched, event);
    // Only a move to another control of this window counts as leaving the field; switching to
    // another program or opening a menu, with Alt or a click, does not.
    const auto reason = static_cast<QFocusEvent*>(event)->reason();
    QWidget* next = QApplication::focusWidget();
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
        reason == Qt::MenuBarFocusReason || !next || next == watched || next->window() != this ||
        qobject_cast<QMenuBar*>(next) || !isActiveWindow())
        return false;
    // Maps each metadata edit to its exit handler; any other watched object is left alone.
    const std::pair<QLineEdit*, void (TForm1::*)()> handlers[] = {
        {TNEdit, &TForm1::TNEditExit},       {TAEdit, &TForm1::TAEditExit},
        {TDEdit, &TForm1::TDEditExit},       {TVEdit, &TForm1::TVEditExit},
        {TVendEdit, &TForm1::TVendEditExit}, {TPEdit, &TForm1::TPEditExit},
        {TUEdit, &TForm1::TUEditExit},
    };
    for (const auto& [field, handler] : handlers)
        if (field == watched) {
            editor_.EndTextEdit();
            Guarded(handler);
        }
    return false;
}

// Starts in the themes folder and accepts either an archive or a project's theme.ini. The choice
// is remembered for the next dialog.
void TForm1::OpenThemeClick() {
    if (building_)
        return;
    FileRequest request;
    request.title = tr("Открыть тему");
    request.filters = {{tr("Тема EL71 или проект (*.sdt theme.ini)"), {"*.sdt", "theme.ini"}}};
    request.directory = FromStd(layout_.themesFolder);
    request.lastFile = lastThemeFile_;
    request.mustExist = true;
    const QString chosen = dialogs_.ChooseFile(this, request);
    if (chosen.isEmpty())
        return;
    lastThemeFile_ = chosen;
    OpenThemeFile(chosen);
}

// Refused during a build, then when there is nowhere to stage, then when the user declines to drop
// unsaved work. A project is remembered by its folder and an archive by its absolute path.
void TForm1::OpenThemeFile(const QString& path) {
    if (building_)
        return;
    CheckStaging();
    if (editor_.HasWork() &&
        !dialogs_.Ask(this, windowTitle(), tr("Открыть тему и отказаться от текущих изменений?")))
        return;
    if (IsProjectPath(path)) {
        const QString folder = OpenProjectFile(path);
        if (!folder.isEmpty())
            RememberTheme(folder);
        return;
    }
    const std::optional<OpenedTheme> opened = editor_.OpenTheme(ToStd(path));
    if (!opened)
        return;
    RememberTheme(QFileInfo(path).absoluteFilePath());
    // A negative lastPicture means there is no picture to preview.
    if (opened->lastPicture >= 0)
        ShowInPreview(opened->lastPicture);
    // Only a theme with something unplaced gets the message, with all its problems in one box.
    if (!opened->AllPlaced())
        dialogs_.ShowMessage(this, windowTitle(), OpenedThemeText(*opened));
}

// Made once and reused afterwards. It is filled with the whole theme when created, since it missed
// every earlier change.
void TForm1::OverviewClick() {
    if (!overview_) {
        overview_ = new ThemeOverview(this);
        connect(overview_, &ThemeOverview::elementActivated, this,
                [this](int slot) { SlotFieldDoubleClick(slot); });
        connect(overview_, &ThemeOverview::fitRequested, this,
                [this](int slot) { RunHandler(dialogs_, this, [&] { FitSlotClick(slot); }); });
        RefreshOverview(DocumentChange::OfWhole());
    }
    overview_->show();
    overview_->raise();
    overview_->activateWindow();
}

void TForm1::ScreensClick() {
    if (!screens_) {
        screens_ = new PhoneScreensWindow(dialogs_, this);
        screens_->SetDescriber([this](int slot) { return descriptions_[slot]; });
        connect(screens_, &PhoneScreensWindow::elementActivated, this,
                [this](int slot) { SlotFieldDoubleClick(slot); });
        screens_->SetFitAction(
            [this](int slot) { RunHandler(dialogs_, this, [&] { FitSlotClick(slot); }); });
        // The subscription stays with editor_, so QPointer makes it do nothing once the screens
        // window is deleted.
        editor_.Subscribe([this, screens = QPointer(screens_)](const DocumentChange& change) {
            if (!screens)
                return;
            if (change.kind == DocumentChange::Kind::Whole)
                screens->ShowDocument(editor_.Document());
            else if (change.kind == DocumentChange::Kind::Slot)
                screens->ShowSlot(editor_.Document(), change.slot);
        });
        screens_->ShowDocument(editor_.Document());
    }
    screens_->show();
    screens_->raise();
    screens_->activateWindow();
}

// Does nothing until the overview exists. A slot change updates one slot, a whole change updates
// all of them, and the scheme is touched only when the change covers it.
void TForm1::RefreshOverview(const DocumentChange& change) {
    if (!overview_)
        return;
    // The overview judges the files the theme will pack: the staged copies.
    const ThemeDocument& document = editor_.Document();
    const auto shown = [&](int slot) {
        const SlotFile* file = document.CurrentFile(slot);
        return OverviewSlot{descriptions_[slot], QString::fromLatin1(SlotNames[slot]),
                            file ? FromStd(file->stagedPath) : QString()};
    };
    if (change.kind == DocumentChange::Kind::Slot) {
        overview_->SetSlot(change.slot, shown(change.slot));
    } else if (change.kind == DocumentChange::Kind::Whole) {
        OverviewSlots theme;
        for (int slot = 0; slot < SlotCount; ++slot)
            theme[slot] = shown(slot);
        overview_->SetTheme(theme);
    }
    if (!change.CoversScheme())
        return;
    // With the box cleared and nothing chosen, whatever the staging folder holds is packed.
    const SchemeChoice scheme = document.Scheme();
    // With the default box unchecked and no file chosen, the overview gets the scheme file name
    // inside the staging folder. With the default in use, it gets an empty path.
    const std::string packed = scheme.stagedPath.empty()
                                   ? JoinPath(document.TempDir(), ColourSchemeFileName)
                                   : scheme.stagedPath;
    overview_->SetScheme(scheme.useDefault ? QString() : FromStd(packed));
}

void TForm1::ShowFirstMissing() {
    if (overview_ && overview_->isVisible())
        overview_->ScrollToFirstMissing();
}

// The window works on a copy of the bytes. A saved file comes back through the callback and is
// staged after CheckStaging, as a dropped scheme is.
void TForm1::ColourSchemeClick() {
    const SchemeChoice scheme = editor_.Document().Scheme();
    // The scheme in use: the built-in one, or the custom one while its copy is staged.
    std::string bytes(DefaultColourScheme);
    if (!scheme.useDefault && !scheme.stagedPath.empty())
        bytes = ReadColourSchemeBytes(scheme.stagedPath);
    ColourSchemeWindow window(
        dialogs_, bytes,
        [this](const QString& savedPath) {
            CheckStaging();
            editor_.UseColourSchemeFile(ToStd(savedPath));
        },
        this);
    dialogs_.RunModal(window);
}

void TForm1::ThemesFolderClick() {
    OpenWithItsProgram(dialogs_, this, QUrl::fromLocalFile(FromStd(layout_.themesFolder)));
}

void TForm1::N6Click() {
    close();
}

// A portable layout passes a bare name, which OpenHelpFile resolves against the current folder.
void TForm1::N10Click() {
    OpenHelpFile(dialogs_, this, FromStd(layout_.helpPath));
}

void TForm1::N11Click() {
    TAboutBox box(dialogs_, this);
    dialogs_.RunModal(box);
}

void TForm1::LanguageClick(Language language) {
    SetLanguage(language);
    RememberLanguage(language);
}

// Checks one item: englishItem_ for English, and russianItem_ for any other language.
void TForm1::CheckLanguageItem() {
    (CurrentLanguage() == Language::English ? englishItem_ : russianItem_)->setChecked(true);
}

void TForm1::Image3Click() {
    OpenWithItsProgram(dialogs_, this, QUrl(MakerSiteUrl));
}

void TForm1::Image4Click() {
    OpenWithItsProgram(dialogs_, this, QUrl(FanClubUrl));
}

void TForm1::closeEvent(QCloseEvent* event) {
    // Closing in the middle of packing would tear the window down under the running build;
    // the close is carried out as soon as the build ends.
    if (building_) {
        closePending_ = true;
        event->ignore();
        return;
    }
    event->accept();
}
