// The main window's controls, placed in pixels as the window was drawn at 96 dpi.

#include "Artwork.h"
#include "ClickLabel.h"
#include "DropTarget.h"
#include "ElidedLabel.h"
#include "ErrorBox.h"
#include "MainForm.h"
#include "PlaceLabel.h"
#include "SlotField.h"
#include "SlotFindings.h"
#include "Translations.h"
#include "WindowFont.h"

#include <QActionGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>

namespace {

// Slot fields of the pictures page: the left column, then the right one, top to bottom.
constexpr std::array<int, 13> PictureLeftColumn{6, 7, 8, 9, 11, 12, 14, 15, 16, 18, 19, 20, 21};
// Read row by row with PictureLeftColumn, both 13 long. Between them the five slot arrays list
// every slot from 0 to 37 exactly once: the picture columns leave out 10, 13, 17 and 26, which sit
// on the animation page.
constexpr std::array<int, 13> PictureRightColumn{22, 23, 24, 25, 27, 28, 29,
                                                 30, 31, 32, 33, 34, 35};
// Melodies page, top to bottom; slot 37 comes last, after 0 to 3.
constexpr std::array<int, 5> MelodyRows{0, 1, 2, 3, 37};
// Animation page, top to bottom: row 5 holds slot 13 and row 6 holds slot 36. AnimationFocusOrder
// visits 13 and 36 right after 10, then goes back up through 26 and 17.
constexpr std::array<int, 7> AnimationRows{4, 5, 10, 17, 26, 13, 36};
// The animation page's focus order climbs back from the last rows.
constexpr std::array<int, 7> AnimationFocusOrder{4, 5, 10, 13, 36, 26, 17};

// The edit is a child of parent, which owns it. It is placed at absolute pixels, with no layout.
QLineEdit* PlaceEdit(QWidget* parent, const char* name, const QString& text, QRect geometry) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(name);
    edit->setGeometry(geometry);
    return edit;
}

} // namespace

// The tab gets empty text, and its caption arrives through the bound setter. The setter captures
// the tab's index, so pages must only ever be appended; inserting or removing a tab before this
// one would make the setter rename the wrong tab.
void TForm1::AddPage(QWidget* page, const char* caption) {
    const int index = TabbedNotebook1->addTab(page, QString());
    captions_.Bind(
        caption, [this, index](const QString& text) { TabbedNotebook1->setTabText(index, text); });
}

// Builds a menu with the same pattern as AddPage: empty title now, and a caption bound to
// setTitle.
QMenu* TForm1::AddMenu(QMenuBar* bar, const char* name, const char* caption) {
    QMenu* menu = bar->addMenu(QString());
    menu->setObjectName(name);
    captions_.Bind(caption, [menu](const QString& text) { menu->setTitle(text); });
    return menu;
}

// Every item made here runs its handler through Guarded. The item is returned so the caller can
// add a shortcut or keep a pointer, as restoreItem_ does.
QAction* TForm1::AddItem(QMenu* menu, const char* name, const char* caption,
                         void (TForm1::*handler)()) {
    QAction* item = menu->addAction(QString());
    item->setObjectName(name);
    captions_.Bind(caption, [item](const QString& text) { item->setText(text); });
    connect(item, &QAction::triggered, this, [this, handler] { Guarded(handler); });
    return item;
}

// The order of steps matters. Image1 must exist before ShowPhone. TabbedNotebook1 must exist
// before AddPage. CreateSlotPages fills slotFields_ and findings_. SetFocusOrder runs last because
// it reads every edit and slot field made before it.
void TForm1::CreateControls() {
    setObjectName("Form1");
    captions_.Bind(QT_TR_NOOP("Benq-Siemens EL71 Kestrova by Morvane (beta version)"),
                   [this](const QString& text) { setWindowTitle(text); });
    setFont(WindowFont());
    setWindowIcon(QIcon(":/kestrova/kestrova.png"));
    // Fixed size, minimisable, never maximised.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);

    auto* client = new QWidget(this);
    client->setObjectName("Client");
    client->setFixedSize(ClientWidth, ClientHeight);
    setCentralWidget(client);
    // With SetFixedSize the main window's layout takes its size from the fixed client plus the
    // menu bar, so the window cannot be resized.
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    CreateMenu();

    auto* panel1 = new QFrame(client);
    panel1->setObjectName("Panel1");
    panel1->setGeometry(10, 8, 174, 311);
    panel1->setFrameStyle(QFrame::Panel | QFrame::Raised);
    panel1->setLineWidth(5);
    auto* inner = new QFrame(panel1);
    inner->setGeometry(5, 5, 164, 301);
    inner->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    inner->setLineWidth(5);
    Image1 = new QLabel(panel1);
    Image1->setObjectName("Image1");
    Image1->setGeometry(10, 10, 154, 291);
    // Image1 exists by now, so ShowPhone has a label to draw the phone's screen into.
    ShowPhone();

    TCButton = new QPushButton(client);
    captions_.Bind(QT_TR_NOOP("Создать тему"),
                   [this](const QString& text) { TCButton->setText(text); });
    TCButton->setObjectName("TCButton");
    TCButton->setGeometry(8, 328, 177, 49);
    connect(TCButton, &QPushButton::clicked, this, [this] { Guarded(&TForm1::TCButtonClick); });

    CreateColourSchemeGroup(client);

    struct Banner {
        const char* name;
        const char* picture;
        const char* hint;
        int y;
        void (TForm1::*click)();
    };
    // Two clickable banners in the bottom-right corner, each 88×31 at x 848: the first at y 392,
    // the second at y 430. Each has its own picture, a translated hint and its own click handler.
    for (const Banner& banner :
         {Banner{"Image3", ":/kestrova/banner-site.png", QT_TR_NOOP("Сайт автора"), 392,
                 &TForm1::Image3Click},
          Banner{"Image4", ":/kestrova/banner-fanclub.png", QT_TR_NOOP("Фан-клуб e/el71"), 430,
                 &TForm1::Image4Click}}) {
        auto* image = new ClickLabel(client);
        image->setObjectName(banner.name);
        image->setGeometry(848, banner.y, 88, 31);
        image->setPixmap(QPixmap(banner.picture));
        image->setCursor(Qt::PointingHandCursor);
        captions_.Bind(banner.hint, [image](const QString& text) { image->setToolTip(text); });
        connect(image, &ClickLabel::Clicked, this,
                [this, click = banner.click] { Guarded(click); });
    }

    TabbedNotebook1 = new QTabWidget(client);
    TabbedNotebook1->setObjectName("TabbedNotebook1");
    TabbedNotebook1->setGeometry(192, 8, 745, 369);
    // Without scroll buttons, the four tabs always show side by side.
    TabbedNotebook1->setUsesScrollButtons(false);
    // The page has no parent until addTab inside AddPage takes it into the tab widget.
    auto* settings = new QWidget;
    settings->setObjectName("Page1");
    AddPage(settings, QT_TR_NOOP("Настройки"));
    CreateSettingsPage(settings);
    // Adds the melody, picture and animation pages after settings, so the tabs stand at indices 0
    // to 3.
    CreateSlotPages();

    CreateFooter(client);
    SetFocusOrder();
    // A theme dropped anywhere else on the window opens.
    new DropTarget(
        client,
        [](const QString& path) { return HasExtension(path, ".sdt") || IsProjectPath(path); },
        [this](const QString& path) { RunHandler(dialogs_, this, [&] { OpenThemeFile(path); }); });
}

// The menus appear on the bar in this order: File, Theme, Edit, Language, Help.
void TForm1::CreateMenu() {
    QMenuBar* bar = menuBar();
    bar->setObjectName("MainMenu1");
    QMenu* file = AddMenu(bar, "FileMenu", QT_TR_NOOP("&Файл"));
    AddItem(file, "N6", QT_TR_NOOP("&Выход"), &TForm1::N6Click);

    QMenu* theme = AddMenu(bar, "ThemeMenu", QT_TR_NOOP("&Тема"));
    AddItem(theme, "NewThemeItem", QT_TR_NOOP("&Новая тема"), &TForm1::NewThemeClick)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    AddItem(theme, "OpenThemeItem", QT_TR_NOOP("&Открыть тему…"), &TForm1::OpenThemeClick)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    AddItem(theme, "SaveProjectItem", QT_TR_NOOP("&Сохранить проект"), &TForm1::SaveProjectClick)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    AddItem(theme, "SaveProjectAsItem", QT_TR_NOOP("Сохранить проект &как…"),
            &TForm1::SaveProjectAsClick)
        ->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    // A submenu cannot go through AddMenu, which takes a bar, so its title is bound by hand.
    // FillRecentMenu then puts in the remembered themes.
    recentMenu_ = theme->addMenu(QString());
    recentMenu_->setObjectName("RecentMenu");
    captions_.Bind(QT_TR_NOOP("&Последние темы"),
                   [this](const QString& text) { recentMenu_->setTitle(text); });
    FillRecentMenu();
    restoreItem_ =
        AddItem(theme, "RestoreRecoveryItem", QT_TR_NOOP("&Восстановить несохранённую тему"),
                &TForm1::RestoreRecoveryClick);
    // The item stays off until FindLeftRecovery finds a recovery to offer.
    restoreItem_->setEnabled(false);
    theme->addSeparator();
    AddItem(theme, "OverviewItem", QT_TR_NOOP("Обзор темы…"), &TForm1::OverviewClick)
        ->setShortcut(Qt::Key_F5);
    AddItem(theme, "ScreensItem", QT_TR_NOOP("Экраны телефона…"), &TForm1::ScreensClick)
        ->setShortcut(Qt::Key_F6);
    AddItem(theme, "ColourSchemeItem", QT_TR_NOOP("Цветовая схема…"), &TForm1::ColourSchemeClick);
    theme->addSeparator();
    AddItem(theme, "ThemesFolderItem", QT_TR_NOOP("Папка с темами"), &TForm1::ThemesFolderClick);

    CreateEditMenu(bar);
    CreateLanguageMenu(bar);

    QMenu* help = AddMenu(bar, "HelpButton", QT_TR_NOOP("С&правка"));
    QAction* helpItem = AddItem(help, "N10", QT_TR_NOOP("Помощь"), &TForm1::N10Click);
    // HelpContents is the platform's help key, which is F1 on Windows.
    helpItem->setShortcut(QKeySequence::HelpContents);
    // Also from the overview, which is a window of its own.
    helpItem->setShortcutContext(Qt::ApplicationShortcut);
    AddItem(help, "N11", QT_TR_NOOP("О программе"), &TForm1::N11Click);
}

// Undo and redo are built without AddItem because no fixed caption is bound to them.
// RefreshEditMenu sets both their text and whether they are enabled, and it has to run once here
// so the items are not left blank.
void TForm1::CreateEditMenu(QMenuBar* bar) {
    QMenu* edit = AddMenu(bar, "EditMenu", QT_TR_NOOP("П&равка"));
    // Their captions name the step, so RefreshEditMenu words them.
    undoItem_ = edit->addAction(QString());
    undoItem_->setObjectName("UndoItem");
    undoItem_->setShortcut(QKeySequence::Undo);
    connect(undoItem_, &QAction::triggered, this, [this] { Guarded(&TForm1::UndoClick); });
    redoItem_ = edit->addAction(QString());
    redoItem_->setObjectName("RedoItem");
    // Redo answers to both Ctrl+Shift+Z and Ctrl+Y.
    redoItem_->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    connect(redoItem_, &QAction::triggered, this, [this] { Guarded(&TForm1::RedoClick); });
    RefreshEditMenu();
}

// A QActionGroup is exclusive by default, so checking one language unchecks the other.
// CheckLanguageItem then ticks the language the window shows now.
void TForm1::CreateLanguageMenu(QMenuBar* bar) {
    QMenu* menu = AddMenu(bar, "LanguageMenu", QT_TR_NOOP("&Язык"));
    auto* group = new QActionGroup(menu);
    auto addItem = [&](const char* name, const char* caption, Language language) {
        // Each language is named in its own tongue, whichever one the window speaks.
        QAction* item = menu->addAction(QString::fromUtf8(caption));
        item->setObjectName(name);
        item->setCheckable(true);
        group->addAction(item);
        connect(item, &QAction::triggered, this,
                [this, language] { RunHandler(dialogs_, this, [&] { LanguageClick(language); }); });
        return item;
    };
    russianItem_ = addItem("RussianItem", "Русский", Language::Russian);
    englishItem_ = addItem("EnglishItem", "English", Language::English);
    CheckLanguageItem();
}

// Labels sit in three columns at x 16, 240 and 472, on rows at y 24, 96 and 168, with each edit 24
// px under its label. For example, URL is labelled at (472, 96) and its edit sits at (472, 120),
// 161×21.
void TForm1::CreateSettingsPage(QWidget* page) {
    // In MetadataField order; the document gives the texts.
    struct Field {
        const char* label;
        const char* labelName;
        const char* name;
        QLineEdit** edit;
        int x, y;
    };
    const Field fields[] = {
        {QT_TR_NOOP("Название:"), "Label1", "TNEdit", &TNEdit, 16, 24},
        {QT_TR_NOOP("Автор:"), "Label2", "TAEdit", &TAEdit, 16, 96},
        {QT_TR_NOOP("Дата создания:"), "Label3", "TDEdit", &TDEdit, 16, 168},
        {QT_TR_NOOP("Версия темы:"), "Label4", "TVEdit", &TVEdit, 240, 24},
        {QT_TR_NOOP("Разрешение"), "Label5", "TREdit", &TREdit, 240, 96},
        {QT_TR_NOOP("Продавец:"), "Label6", "TVendEdit", &TVendEdit, 240, 168},
        {QT_TR_NOOP("Цена:"), "Label7", "TPEdit", &TPEdit, 472, 24},
        {QT_TR_NOOP("URL:"), "Label8", "TUEdit", &TUEdit, 472, 96},
    };
    // This check covers the count only. The order of fields must also match MetadataFields,
    // because index i pairs each edit with MetadataFields[i] and with metadataEdits_[i].
    static_assert(std::size(fields) == MetadataFieldCount);
    for (std::size_t i = 0; i < std::size(fields); ++i) {
        const Field& field = fields[i];
        QLabel* label = PlaceLabel(page, field.labelName, QString(), field.x, field.y);
        captions_.Bind(field.label, [label](const QString& text) { SetCaption(label, text); });
        QLineEdit* edit =
            PlaceEdit(page, field.name, QString(), QRect(field.x, field.y + 24, 161, 21));
        // Routes the edit's events through this window's eventFilter as well.
        edit->installEventFilter(this);
        const MetadataField which = MetadataFields[i].field;
        // textChanged, unlike textEdited, also fires when the program sets the text. So filling a
        // field from the document hands the same text back to editor_.SetText, and every keystroke
        // reaches the editor too.
        connect(edit, &QLineEdit::textChanged, this,
                [this, which](const QString& text) { editor_.SetText(which, text.toStdString()); });
        *field.edit = edit;
        metadataEdits_[i] = edit;
    }
    // The resolution is shown but cannot be typed; the grey base marks it as read-only.
    TREdit->setReadOnly(true);
    QPalette palette = TREdit->palette();
    palette.setColor(QPalette::Base, QColor(200, 200, 200)); // the system's scroll-bar grey
    TREdit->setPalette(palette);
}

void TForm1::CreateSlotPages() {
    // Made before any field, because makeField attaches each new field to it.
    findings_ = new SlotFindings(this);
    connect(findings_, &SlotFindings::clicked, this,
            [this](int slot) { RunHandler(dialogs_, this, [&] { FindingsClick(slot); }); });
    // Each field first shows its own object name as text. The fit check is a callback, so
    // CanFitSlot is asked again each time, not once here.
    auto makeField = [this](QWidget* page, int slot, QRect geometry) {
        auto* field = new SlotField(page);
        field->setObjectName(QString::fromStdString(SlotFieldName(slot)));
        field->setText(field->objectName());
        field->setGeometry(geometry);
        connect(field, &SlotField::Activated, this, [this, slot] { SlotFieldDoubleClick(slot); });
        field->SetFitCheck([this, slot] { return CanFitSlot(slot); });
        findings_->Attach(slot, field);
        connect(field, &SlotField::ClearRequested, this,
                [this, slot] { RunHandler(dialogs_, this, [&] { ClearSlotClick(slot); }); });
        connect(field, &SlotField::FitRequested, this,
                [this, slot] { RunHandler(dialogs_, this, [&] { FitSlotClick(slot); }); });
        // A file dropped on the field is a choice of it, as the dialog would make it; a theme
        // goes on to the window, which opens it.
        new DropTarget(
            field,
            [](const QString& path) { return !HasExtension(path, ".sdt") && !IsProjectPath(path); },
            [this, slot](const QString& path) {
                RunHandler(dialogs_, this, [&] { TakeSlotFile(slot, path); });
            });
        // Indexed by slot number, not by creation order; SetFocusOrder and other code look fields
        // up by slot.
        slotFields_[slot] = field;
    };

    auto* melodies = new QWidget;
    melodies->setObjectName("Page2");
    for (std::size_t row = 0; row < MelodyRows.size(); ++row)
        makeField(melodies, MelodyRows[row], QRect(8, 32 + 64 * int(row), 697, 21));
    AddPage(melodies, QT_TR_NOOP("Мелодии"));

    auto* pictures = new QWidget;
    pictures->setObjectName("Page3");
    // Each pass places one row of both columns. Row 12, for example, puts slot 21 at (8, 304) and
    // slot 35 at (248, 304).
    for (std::size_t row = 0; row < PictureLeftColumn.size(); ++row) {
        makeField(pictures, PictureLeftColumn[row], QRect(8, 16 + 24 * int(row), 225, 21));
        makeField(pictures, PictureRightColumn[row], QRect(248, 16 + 24 * int(row), 225, 21));
    }
    Panel2 = new QFrame(pictures);
    Panel2->setObjectName("Panel2");
    // The right column ends at x 473 (248 + 225), so the preview panel starts just past it, at
    // 480.
    Panel2->setGeometry(480, 5, 250, 330);
    Panel2->setFrameStyle(QFrame::Panel | QFrame::Raised);
    Panel2->setLineWidth(1);
    Panel2->setAutoFillBackground(true);
    QPalette grey = Panel2->palette();
    grey.setColor(QPalette::Window, QColor(160, 160, 164));
    Panel2->setPalette(grey);
    Image2 = new QLabel(Panel2);
    Image2->setObjectName("Image2");
    // The 240×320 label fills the 250×330 panel except for a 5 px border on each side.
    Image2->setGeometry(5, 5, 240, 320);
    // Drawn at its own size from the top-left corner; the rest is cut off.
    Image2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Image2->setScaledContents(false);
    AddPage(pictures, QT_TR_NOOP("Картинки"));

    auto* animations = new QWidget;
    animations->setObjectName("Page4");
    for (std::size_t row = 0; row < AnimationRows.size(); ++row)
        makeField(animations, AnimationRows[row], QRect(16, 24 + 40 * int(row), 689, 21));
    AddPage(animations, QT_TR_NOOP("Анимация"));
}

void TForm1::CreateColourSchemeGroup(QWidget* client) {
    auto* group = new QGroupBox(client);
    captions_.Bind(QT_TR_NOOP("Цветовая схема"),
                   [group](const QString& text) { group->setTitle(text); });
    group->setObjectName("GroupBox3");
    group->setGeometry(8, 384, 833, 81);
    CheckBox1 = new QCheckBox(group);
    captions_.Bind(QT_TR_NOOP("Использовать цветовую схему по умолчанию (из темы DeepBlue)"),
                   [this](const QString& text) { CheckBox1->setText(text); });
    CheckBox1->setObjectName("CheckBox1");
    CheckBox1->setGeometry(8, 24, 361, 17);
    // The default scheme is on at start, so the file edit and its button below begin disabled to
    // match.
    CheckBox1->setChecked(true);
    // clicked fires only on a user's click, not on setChecked. So when TakeColourScheme clears the
    // box, CheckBox1Click does not run.
    connect(CheckBox1, &QCheckBox::clicked, this, [this] { Guarded(&TForm1::CheckBox1Click); });
    QLabel* label9 = PlaceLabel(group, "Label9", QString(), 8, 48);
    captions_.Bind(QT_TR_NOOP("Файл цветовой схемы:"),
                   [label9](const QString& text) { SetCaption(label9, text); });
    CSEdit = PlaceEdit(group, "CSEdit", QString(), QRect(136, 46, 633, 21));
    CSEdit->setEnabled(false);
    SpeedButton2 = new QToolButton(group);
    SpeedButton2->setObjectName("SpeedButton2");
    SpeedButton2->setText("...");
    SpeedButton2->setAutoRaise(true);
    // Kept out of keyboard focus; SetFocusOrder leaves it out of the chain as well.
    SpeedButton2->setFocusPolicy(Qt::NoFocus);
    SpeedButton2->setGeometry(776, 46, 41, 22);
    SpeedButton2->setEnabled(false);
    connect(SpeedButton2, &QToolButton::clicked, this,
            [this] { Guarded(&TForm1::SpeedButton2Click); });
    // Only a .col file dropped on the group is taken, and it goes to TakeColourScheme like a
    // chosen file.
    new DropTarget(
        group, [](const QString& path) { return HasExtension(path, ".col"); },
        [this](const QString& path) {
            RunHandler(dialogs_, this, [&] { TakeColourScheme(path); });
        });
}

// The progress bar spans 472 to 491 and the status bar 491 to 510, which equals ClientHeight, so
// the footer fills the bottom of the client. The status bar is a child placed by geometry, not the
// window's own status bar.
void TForm1::CreateFooter(QWidget* client) {
    ProgressBar1 = new QProgressBar(client);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->setGeometry(0, 472, ClientWidth, 19);
    // Progress runs as a percentage from 0 to 100, with no text drawn on the bar.
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);

    StatusBar1 = new QStatusBar(client);
    StatusBar1->setObjectName("StatusBar1");
    StatusBar1->setGeometry(0, 491, ClientWidth, 19);
    StatusBar1->setSizeGripEnabled(false);
    statusPanel0_ = new QLabel(StatusBar1);
    statusPanel0_->setObjectName("StatusPanel0");
    statusPanel0_->setFixedWidth(350);
    statusPanel0_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The open project's name, its folder in the hint.
    projectPanel_ = new QLabel(StatusBar1);
    projectPanel_->setObjectName("StatusPanel1");
    projectPanel_->setFixedWidth(120);
    projectPanel_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Where this window stages, or where the last build wrote its theme: a path, so it takes the
    // rest of the bar.
    statusPanel2_ = new ElidedLabel(StatusBar1);
    statusPanel2_->setObjectName("StatusPanel2");
    statusPanel2_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    StatusBar1->addWidget(statusPanel0_);
    StatusBar1->addWidget(projectPanel_);
    // Stretch 1 gives panel 2 whatever width the fixed 350 and 120 px panels leave of the client's
    // 946, so long paths get elided rather than widening the bar.
    StatusBar1->addWidget(statusPanel2_, 1);
}

// Chains 50 widgets in pairs: the button, the scheme controls, the tabs and the eight text edits,
// then slot fields page by page. On the pictures page the whole left column comes before the
// right. Qt's Tab passes over a disabled widget, so CSEdit is skipped while the default scheme is
// on.
void TForm1::SetFocusOrder() {
    std::vector<QWidget*> chain{TCButton, CSEdit, CheckBox1, TabbedNotebook1, TNEdit, TAEdit,
                                TDEdit,   TVEdit, TREdit,    TVendEdit,       TPEdit, TUEdit};
    for (int slot : MelodyRows)
        chain.push_back(slotFields_[slot]);
    for (int slot : PictureLeftColumn)
        chain.push_back(slotFields_[slot]);
    for (int slot : PictureRightColumn)
        chain.push_back(slotFields_[slot]);
    for (int slot : AnimationFocusOrder)
        chain.push_back(slotFields_[slot]);
    for (std::size_t i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}
