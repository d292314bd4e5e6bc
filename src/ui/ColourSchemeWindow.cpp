/*
 * A dialog for editing a colour scheme: a name field, a table with a swatch and four number cells
 * per row, a Length and CRC line, a list of problems and buttons to open, reset, save and use the
 * scheme. scheme_ is the one model; Show loads a reading into it, Refresh copies it into every
 * widget with refreshing_ set, and each edit writes into scheme_ and then calls Changed.
 * savedPath_ holds a file whose bytes match scheme_, and "Use in theme" hands that path on, asking
 * to save first when there is none.
 */
#include "ColourSchemeWindow.h"

#include "ColourSchemeProblems.h"
#include "ErrorBox.h"
#include "FileFilters.h"
#include "UserDialogs.h"
#include "WindowFont.h"
#include "text/CodePage.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <QValidator>

namespace {

// ColumnCount is the number of columns, five, because the enum starts at zero.
enum Column { SwatchColumn, RedColumn, GreenColumn, BlueColumn, FourthColumn, ColumnCount };

// Pads to three digits: 7 shows as "007", 255 as "255".
QString ThreeDigits(int value) {
    return QString("%1").arg(value, 3, 10, QChar('0'));
}

// The fourth value takes 0 to 999 and the colour components 0 to 255, which keeps them inside the
// uint16 and uint8 fields SetComponent writes.
int MaxOfColumn(int column) {
    return column == FourthColumn ? 999 : 255;
}

// Numbers are typed into a spin box that knows each column's range.
class NumberDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        auto* box = new QSpinBox(parent);
        box->setObjectName("NumberEditor");
        box->setRange(0, MaxOfColumn(index.column()));
        box->setFrame(false);
        return box;
    }
    // "007" reads back as 7; text that is no number gives 0.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        static_cast<QSpinBox*>(editor)->setValue(index.data().toString().toInt());
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        auto* box = static_cast<QSpinBox*>(editor);
        // Takes in text typed but not yet parsed, so the value written back is what the user sees;
        // the new text then reaches CellEdited through itemChanged.
        box->interpretText();
        model->setData(index, ThreeDigits(box->value()));
    }
};

// The file holds the name in one byte a character: a character Windows-1251 lacks, or a control
// character, would break it.
class SchemeNameValidator : public QValidator {
public:
    using QValidator::QValidator;

    // Returning Invalid rather than Intermediate makes the line edit refuse the keystroke
    // outright, so the name never holds a character Windows-1251 lacks.
    State validate(QString& input, int&) const override {
        for (QChar c : input)
            if (c.unicode() < 0x20 || c.unicode() == 0x7F)
                return Invalid;
        return FromUtf8(input.toStdString(), CodePage::Windows1251).unconvertible.empty()
                   ? Acceptable
                   : Invalid;
    }
};

// Any column other than red, green or blue returns the fourth value; callers pass only the four
// number columns.
int ComponentOf(const ColourSchemeRow& row, int column) {
    switch (column) {
    case RedColumn:
        return row.Red;
    case GreenColumn:
        return row.Green;
    case BlueColumn:
        return row.Blue;
    default:
        return row.Fourth;
    }
}

// Values are narrowed without a check: CellEdited checks the column's range first.
void SetComponent(ColourSchemeRow& row, int column, int value) {
    switch (column) {
    case RedColumn:
        row.Red = std::uint8_t(value);
        break;
    case GreenColumn:
        row.Green = std::uint8_t(value);
        break;
    case BlueColumn:
        row.Blue = std::uint8_t(value);
        break;
    default:
        row.Fourth = std::uint16_t(value);
    }
}

QPushButton* AddButton(QHBoxLayout* row, const char* name, const QString& text) {
    auto* button = new QPushButton(text);
    button->setObjectName(name);
    // Without this, a focused button would be clicked by pressing Enter while a cell or the name
    // is being edited.
    button->setAutoDefault(false);
    row->addWidget(button);
    return button;
}

} // namespace

// Every widget must exist before the final Show, since Refresh writes into the name field, each
// table item, the labels and both buttons it keeps.
ColourSchemeWindow::ColourSchemeWindow(UserDialogs& dialogs, std::string_view schemeBytes,
                                       UseInTheme useInTheme, QWidget* parent)
    : QDialog(parent), dialogs_(dialogs), useInTheme_(std::move(useInTheme)) {
    setObjectName("ColourSchemeWindow");
    setWindowTitle(tr("Цветовая схема"));
    setFont(WindowFont());
    auto* column = new QVBoxLayout(this);

    auto* nameRow = new QHBoxLayout;
    auto* nameLabel = new QLabel(tr("Имя схемы:"));
    nameEdit_ = new QLineEdit;
    nameEdit_->setObjectName("NameEdit");
    nameEdit_->setValidator(new SchemeNameValidator(nameEdit_));
    nameLabel->setBuddy(nameEdit_);
    nameRow->addWidget(nameLabel);
    nameRow->addWidget(nameEdit_);
    column->addLayout(nameRow);
    // textEdited fires only for the user's typing, so the setText in Refresh does not loop back
    // into NameEdited.
    connect(nameEdit_, &QLineEdit::textEdited, this, &ColourSchemeWindow::NameEdited);

    rows_ = new QTableWidget(ColourSchemeRowCount, ColumnCount);
    rows_->setObjectName("RowsTable");
    rows_->setHorizontalHeaderLabels(
        {tr("Цвет"), tr("Красный"), tr("Зелёный"), tr("Синий"), tr("Четвёртое")});
    rows_->setItemDelegate(new NumberDelegate(rows_));
    rows_->setSelectionMode(QAbstractItemView::SingleSelection);
    rows_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    rows_->verticalHeader()->setDefaultSectionSize(18);
    rows_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    rows_->horizontalHeader()->setStretchLastSection(true);
    // Every cell gets its item here, as Refresh and CellEdited use rows_->item without checking
    // for null.
    for (int row = 0; row < ColourSchemeRowCount; ++row) {
        auto* swatch = new QTableWidgetItem;
        // Not editable, as a double-click opens the colour dialog, and not selectable, as the
        // selection's colour would hide the swatch's.
        swatch->setFlags(Qt::ItemIsEnabled);
        swatch->setToolTip(tr("Двойной щелчок — выбрать цвет"));
        rows_->setItem(row, SwatchColumn, swatch);
        for (int number = RedColumn; number < ColumnCount; ++number) {
            auto* item = new QTableWidgetItem;
            item->setTextAlignment(Qt::AlignCenter);
            rows_->setItem(row, number, item);
        }
    }
    rows_->setMinimumWidth(rows_->horizontalHeader()->length() +
                           rows_->verticalHeader()->sizeHint().width() + 24);
    // Room for 16 rows at the 18-pixel row height set above.
    rows_->setMinimumHeight(16 * 18);
    column->addWidget(rows_);
    // itemChanged also fires for the texts Refresh writes; CellEdited ignores those through
    // refreshing_.
    connect(rows_, &QTableWidget::itemChanged, this, &ColourSchemeWindow::CellEdited);
    // Only the swatch column opens the colour dialog; a double-click on a number cell edits it.
    connect(rows_, &QTableWidget::cellDoubleClicked, this, [this](int row, int cell) {
        if (cell == SwatchColumn)
            Guarded([this, row] { ChooseRowColour(row); });
    });

    lengthAndCrc_ = new QLabel;
    lengthAndCrc_->setObjectName("LengthAndCrc");
    column->addWidget(lengthAndCrc_);
    problemsCaption_ = new QLabel(tr("Что не так в схеме:"));
    problemsCaption_->setObjectName("ProblemsCaption");
    column->addWidget(problemsCaption_);
    problemsList_ = new QListWidget;
    problemsList_->setObjectName("ProblemsList");
    problemsList_->setMaximumHeight(5 * 18);
    column->addWidget(problemsList_);

    auto* buttons = new QHBoxLayout;
    auto* open = AddButton(buttons, "OpenButton", tr("Открыть…"));
    auto* reset = AddButton(buttons, "DefaultButton", tr("По умолчанию"));
    saveAsButton_ = AddButton(buttons, "SaveAsButton", tr("Сохранить как…"));
    useButton_ = AddButton(buttons, "UseInThemeButton", tr("Использовать в теме"));
    auto* close = AddButton(buttons, "CloseButton", tr("Закрыть"));
    column->addLayout(buttons);
    connect(open, &QPushButton::clicked, this, [this] { Guarded([this] { OpenClick(); }); });
    connect(reset, &QPushButton::clicked, this, [this] { Guarded([this] { DefaultClick(); }); });
    connect(saveAsButton_, &QPushButton::clicked, this,
            [this] { Guarded([this] { SaveAsClick(); }); });
    connect(useButton_, &QPushButton::clicked, this,
            [this] { Guarded([this] { UseInThemeClick(); }); });
    // Closing rejects the dialog without calling useInTheme_.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    Show(ReadColourScheme(schemeBytes));
}

// Every button and double-click handler runs through RunHandler with the dialogs object.
void ColourSchemeWindow::Guarded(const std::function<void()>& handler) {
    RunHandler(dialogs_, this, handler);
}

// savedPath_ is left alone here: OpenClick sets it before calling and DefaultClick clears it.
void ColourSchemeWindow::Show(const ColourSchemeReading& reading) {
    scheme_ = reading.Scheme;
    problems_.clear();
    for (const SchemeProblem& problem : reading.Problems)
        problems_.append(ColourSchemeProblemText(reading, problem));
    Refresh();
}

// After any edit no saved file matches the scheme, so the next "Use in theme" asks to save first;
// the problem list stays as the last reading left it.
void ColourSchemeWindow::Changed() {
    savedPath_.clear();
    Refresh();
}

void ColourSchemeWindow::Refresh() {
    // Set for the whole refresh so the item texts written below are not taken for user edits.
    refreshing_ = true;
    const QString name = QString::fromStdString(ToUtf8(scheme_.Name, CodePage::Windows1251));
    // Rewriting the text the user is typing would move the cursor to its end.
    if (nameEdit_->text() != name)
        nameEdit_->setText(name);
    for (int row = 0; row < ColourSchemeRowCount; ++row) {
        const ColourSchemeRow& values = scheme_.Rows[std::size_t(row)];
        rows_->item(row, SwatchColumn)
            ->setBackground(QColor(values.Red, values.Green, values.Blue));
        for (int number = RedColumn; number < ColumnCount; ++number)
            rows_->item(row, number)->setText(ThreeDigits(ComponentOf(values, number)));
    }
    // Length counts the bytes of the data lines and the CRC is taken over the same bytes, so both
    // follow every edit.
    const std::string data = ColourSchemeDataLines(scheme_);
    lengthAndCrc_->setText(tr("Length %1, CRC %2").arg(data.size()).arg(ColourSchemeCrc(data)));
    problemsList_->clear();
    problemsList_->addItems(problems_);
    // The caption and list show only when there are problems.
    problemsCaption_->setVisible(!problems_.isEmpty());
    problemsList_->setVisible(!problems_.isEmpty());
    // Without a name the file would not follow the format.
    saveAsButton_->setEnabled(!scheme_.Name.empty());
    useButton_->setEnabled(!scheme_.Name.empty());
    refreshing_ = false;
}

void ColourSchemeWindow::NameEdited(const QString& text) {
    // The validator has already refused characters Windows-1251 lacks, so the whole typed name
    // converts.
    scheme_.Name = FromUtf8(text.toStdString(), CodePage::Windows1251).bytes;
    Changed();
}

// For example, typing 300 in the red column is over 255, so Refresh puts back the old value;
// typing 42 stores 42 and shows "042".
void ColourSchemeWindow::CellEdited(QTableWidgetItem* item) {
    if (refreshing_ || item->column() == SwatchColumn)
        return;
    bool number = false;
    const int value = item->text().toInt(&number);
    // Anything else typed is put back as it was.
    if (!number || value < 0 || value > MaxOfColumn(item->column())) {
        Refresh();
        return;
    }
    SetComponent(scheme_.Rows[std::size_t(item->row())], item->column(), value);
    Changed();
}

void ColourSchemeWindow::ChooseRowColour(int row) {
    ColourSchemeRow& values = scheme_.Rows[std::size_t(row)];
    const QColor chosen = dialogs_.ChooseColour(this, QColor(values.Red, values.Green, values.Blue),
                                                tr("Цвет строки %1").arg(row + 1));
    // An invalid colour leaves the row as it was; the fourth value is never touched here.
    if (!chosen.isValid())
        return;
    values.Red = std::uint8_t(chosen.red());
    values.Green = std::uint8_t(chosen.green());
    values.Blue = std::uint8_t(chosen.blue());
    Changed();
}

void ColourSchemeWindow::OpenClick() {
    FileRequest request;
    request.title = tr("Открыть цветовую схему");
    request.filters = ColourSchemeFilters();
    request.lastFile = lastFile_;
    request.mustExist = true;
    const QString chosen = dialogs_.ChooseFile(this, request);
    if (chosen.isEmpty())
        return;
    // Read before lastFile_ is set, so a file that fails to read leaves the remembered file as it
    // was.
    const std::string bytes = ReadColourSchemeBytes(chosen.toStdString());
    lastFile_ = chosen;
    const ColourSchemeReading reading = ReadColourScheme(bytes);
    // Only a file that is exactly what saving would write can go to the theme as it is.
    savedPath_ = WriteColourScheme(reading.Scheme) == bytes ? chosen : QString();
    Show(reading);
}

void ColourSchemeWindow::DefaultClick() {
    // An empty problem list, so the problems caption and list are hidden.
    ColourSchemeReading deepBlue;
    deepBlue.Scheme = DefaultColourSchemeModel();
    savedPath_.clear();
    Show(deepBlue);
}

// Returns false when the user cancels, which stops UseInThemeClick from going on.
bool ColourSchemeWindow::SaveAsClick() {
    FileRequest request;
    request.title = tr("Сохранить цветовую схему");
    request.filters = ColourSchemeFilters();
    request.defaultSuffix = "col";
    request.lastFile =
        lastFile_.isEmpty()
            ? QString::fromStdString(ToUtf8(scheme_.Name, CodePage::Windows1251)) + ".col"
            : lastFile_;
    const QString chosen = dialogs_.ChooseSaveFile(this, request);
    if (chosen.isEmpty())
        return false;
    SaveColourSchemeFile(chosen.toStdString(), WriteColourScheme(scheme_));
    // Both are set only after the save has not thrown.
    lastFile_ = chosen;
    savedPath_ = chosen;
    // The file saved follows the format, whatever the one opened got wrong.
    problems_.clear();
    Refresh();
    return true;
}

// Saves first when no file matches the scheme; the callback then gets the path of the matching
// file, and nothing is passed on when no callback was given.
void ColourSchemeWindow::UseInThemeClick() {
    if (savedPath_.isEmpty() && !SaveAsClick())
        return;
    if (useInTheme_)
        useInTheme_(savedPath_);
}
