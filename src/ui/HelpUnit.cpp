/*
 * Builds the about dialog as a fixed-size tool window of absolutely placed labels, an icon and an
 * OK button, and opens the help document. Every translatable text is registered with captions_
 * together with a setter, so changeEvent can reapply all of them after a language change, when the
 * icon is reloaded too. The clickable label is recoloured by its hover signals and opens a web
 * page when clicked. OpenHelpFile checks the path before handing it to the desktop and reports a
 * missing file instead.
 */
#include "HelpUnit.h"

#include "Artwork.h"
#include "ClickLabel.h"
#include "PlaceLabel.h"
#include "UserDialogs.h"
#include "WebLinks.h"
#include "WindowFont.h"

#include <QFileInfo>
#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QUrl>

namespace {

// Changes only the underline and the window-text colour, leaving the label's other font and
// palette settings as they were. It gives the link its idle blue look and its hover red.
void SetLinkLook(QLabel* label, const QColor& colour, bool underline) {
    QFont font = label->font();
    font.setUnderline(underline);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

} // namespace

TAboutBox::TAboutBox(UserDialogs& dialogs, QWidget* parent)
    : QDialog(parent,
              Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      dialogs_(dialogs) {
    setObjectName("AboutBox");
    // QT_TR_NOOP only marks the source for translation; captions_ translates it and hands the text
    // to the setter, here the window title.
    captions_.Bind(QT_TR_NOOP("About Benq-Siemens EL71 Kestrova"),
                   [this](const QString& text) { setWindowTitle(text); });
    setFont(WindowFont());
    setFixedSize(434, 328);
    setModal(true);
    // Centred on the screen wherever the main window has been moved to.
    move(screen()->availableGeometry().center() - rect().center());

    auto* panel = new QFrame(this);
    panel->setObjectName("Panel1");
    panel->setGeometry(8, 8, 417, 281);
    // A sunken box draws a lowered outer and a raised inner line: an etched frame.
    panel->setFrameStyle(QFrame::Box | QFrame::Sunken);
    panel->setLineWidth(1);

    // Kept as a member so changeEvent can set the picture again after a language change.
    ProgramIcon = new QLabel(panel);
    ProgramIcon->setObjectName("ProgramIcon");
    ProgramIcon->setGeometry(8, 8, 65, 121);
    ProgramIcon->setScaledContents(true);
    ProgramIcon->setPixmap(QPixmap(PhonePicture()));

    struct Caption {
        const char* name;
        const char* source;
        int x, y;
    };
    // Each caption label starts empty and gets its text through its binding, so all five follow
    // the language. An x of 88 puts them in one column, 26 pixels apart.
    for (const Caption& caption : {
             Caption{"ProductName", QT_TR_NOOP("Benq-Siemens EL71 Kestrova by Morvane"), 88, 16},
             Caption{"Version", QT_TR_NOOP("Version 1.0.3.0 (beta-version)"), 88, 42},
             Caption{"Label9", QT_TR_NOOP("Дата релиза:"), 88, 68},
             Caption{"MakerCaption", QT_TR_NOOP("Автор:"), 88, 94},
             Caption{"Comments", QT_TR_NOOP("Comments:"), 88, 120},
         }) {
        QLabel* label = PlaceLabel(panel, caption.name, QString(), caption.x, caption.y);
        captions_.Bind(caption.source, [label](const QString& text) { SetCaption(label, text); });
    }
    // Placed at x 176, to the right of the captions' column, and given as plain text, so it is not
    // retranslated.
    PlaceLabel(panel, "Label10", "30.07.2007", 176, 68);
    // A ClickLabel rather than a plain QLabel because it emits click, move and leave signals.
    // Mouse tracking makes moves arrive without a button held.
    Label1 = new ClickLabel("Morvane", panel);
    Label1->setObjectName("Label1");
    Label1->move(176, 94);
    Label1->setCursor(Qt::PointingHandCursor);
    Label1->setMouseTracking(true);
    SetLinkLook(Label1, QColor(0, 0, 255), false);
    // Sized after the font is set, so the clickable area fits the text.
    Label1->adjustSize();
    connect(Label1, &ClickLabel::Clicked, this, &TAboutBox::Label1Click);
    connect(Label1, &ClickLabel::MouseMoved, this, &TAboutBox::Label1MouseMove);
    connect(Label1, &ClickLabel::MouseLeft, this, &TAboutBox::Label1MouseLeave);

    auto* note = new QLabel(panel);
    captions_.Bind(QT_TR_NOOP("Данная версия предназначена для тестирования на совместимость с "
                              "телефонами Benq-Siemens E71 и EL71."),
                   [note](const QString& text) { note->setText(text); });
    note->setObjectName("Label2");
    note->setGeometry(8, 136, 353, 26);
    note->setWordWrap(true);
    auto* lacks = new QLabel(panel);
    captions_.Bind(
        QT_TR_NOOP("В настоящей версии программы не реализовано много возможностей тем для "
                   "телефонов Benq-Siemens. В частности, нет возможности изменить цветовую "
                   "схему. Если кто-то владеет информацией по поводу расшифровки цветовой схемы "
                   "и хочет помочь развитию проекта, обращайтесь к автору. :-)"),
        [lacks](const QString& text) { lacks->setText(text); });
    lacks->setObjectName("Label5");
    lacks->setGeometry(8, 176, 401, 57);
    lacks->setWordWrap(true);
    lacks->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* ok = new QPushButton(this);
    captions_.Bind(QT_TR_NOOP("OK"), [ok](const QString& text) { ok->setText(text); });
    ok->setObjectName("OKButton");
    ok->setGeometry(175, 296, 75, 25);
    // As the default button, OK takes Enter, while keyPressEvent keeps Escape from closing the
    // box.
    ok->setDefault(true);
    ok->setFocus();
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void TAboutBox::Label1Click() {
    OpenWithItsProgram(dialogs_, this, QUrl(MakerSiteUrl));
}

void TAboutBox::Label1MouseMove() {
    SetLinkLook(Label1, QColor(255, 0, 0), true);
}

void TAboutBox::Label1MouseLeave() {
    SetLinkLook(Label1, QColor(0, 0, 255), false);
}

// Retranslates every bound caption and reloads the icon before QDialog handles the event as usual.
void TAboutBox::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        captions_.Retranslate();
        ProgramIcon->setPixmap(QPixmap(PhonePicture()));
    }
    QDialog::changeEvent(event);
}

void TAboutBox::keyPressEvent(QKeyEvent* event) {
    // The box has no cancel button, so Escape leaves it open.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// QFileInfo resolves a relative path against the current folder. Only a regular file is opened, so
// a folder or a missing file gives the error box.
void OpenHelpFile(UserDialogs& dialogs, QWidget* owner, const QString& path) {
    const QFileInfo help(path);
    if (help.isFile())
        OpenWithItsProgram(dialogs, owner, QUrl::fromLocalFile(help.absoluteFilePath()));
    else
        dialogs.ShowError(owner, TAboutBox::tr("Error"),
                          TAboutBox::tr("Файл справки отсутствует!!!"));
}
