/*
 * Describes each simulated phone screen as a chain of reusable layer parts, each layer placing a
 * theme slot, a sample text or a firmware icon in a box; full-screen layers span 240 by 320.
 * ScreenTexts gives the sample texts a key and a Russian and an English wording. PhoneScreens
 * names each screen and lists its melody slot (or -1) and its parts. ScreenLayers joins a screen's
 * parts in order, ScreenSlots reduces them to a sorted slot list without duplicates, and
 * ScreensOfSlot inverts that by checking every screen.
 */
#include "PhoneScreens.h"

#include <algorithm>

// The wordings that contain %1 belong to the numbered labels below: list items pass 1 to 8, tabs 1
// to 4 and options 1 to 6.
const std::array<ScreenTextInfo, ScreenTextCount> ScreenTexts = {{
    {"clock", "12:30", "12:30"},
    {"date", "Пн, 15 мая", "Mon, 15 May"},
    {"operator", "Оператор", "Operator"},
    {"menu", "Меню", "Menu"},
    {"contacts", "Контакты", "Contacts"},
    {"select", "Выбрать", "Select"},
    {"back", "Назад", "Back"},
    {"ok", "OK", "OK"},
    {"cancel", "Отмена", "Cancel"},
    {"yes", "Да", "Yes"},
    {"no", "Нет", "No"},
    {"delete", "Удалить", "Delete"},
    {"answer", "Принять", "Answer"},
    {"reject", "Отклонить", "Reject"},
    {"read", "Читать", "Read"},
    {"menu_title", "Меню", "Menu"},
    {"list_title", "Список", "List"},
    {"list_item", "Пункт %1", "Item %1"},
    {"second_line", "Вторая строка", "Second line"},
    {"third_line", "Третья строка", "Third line"},
    {"tab", "Вкл. %1", "Tab %1"},
    {"option", "Опция %1", "Option %1"},
    {"quick_access", "Быстрый доступ", "Quick access"},
    {"search", "Поиск...", "Search..."},
    {"hint", "Подсказка", "Hint"},
    {"question", "Удалить запись?", "Delete the entry?"},
    {"warning", "Внимание!", "Warning!"},
    {"done", "Готово", "Done"},
    {"failure", "Ошибка", "Error"},
    {"progress", "Копирование...", "Copying..."},
    {"wait", "Подождите...", "Please wait..."},
    {"network_search", "Поиск сети...", "Searching for network..."},
    {"pin_title", "PIN-код", "PIN code"},
    {"pin_prompt", "Введите PIN-код:", "Enter the PIN code:"},
    {"pin_digits", "****", "****"},
    {"themes_title", "Темы", "Themes"},
    {"theme_name", "Моя тема", "My theme"},
    {"incoming_call", "Входящий вызов", "Incoming call"},
    {"caller_number", "+7 900 123-45-67", "+7 900 123-45-67"},
    {"group_call", "Вызов от группы", "Call from a group"},
    {"new_message", "Новое сообщение", "New message"},
}};

namespace {

// The slots the screens draw, by resource name.
enum : int {
    // Slot numbers as the screens use them, listed out of numeric order; each value from 0 to 37
    // appears once. The ringtone and melody slots (0 to 3 and 37) show up only in the melody
    // column of PhoneScreens, the rest only in Element layers.
    SwitchOnMelody = 2,
    SwitchOffMelody = 3,
    StandardRingtone = 0,
    MessageRingtone = 1,
    SwitchOnAnimation = 4,
    SwitchOffAnimation = 5,
    Progressbar = 6,
    IdleWallpaper = 7,
    BottomFullscreen = 8,
    HeadlineFullscreen = 9,
    WaitAnimation = 10,
    OptionsPopup = 11,
    StatusbarStandard = 12,
    PinInputAnimation = 13,
    SelectionIcon = 14,
    FeedbackHint = 15,
    BodyTab = 16,
    PreviewAnimation = 17,
    BottomDefault = 18,
    Selection3Lines = 19,
    Selection2Lines = 20,
    SelectionLines = 21,
    FeedbackQuestion = 22,
    FeedbackWarning = 23,
    FeedbackPositive = 24,
    FeedbackNegative = 25,
    NetsearchAnimation = 26,
    TabUnselected = 27,
    TabSelected = 28,
    HeadlineDefault = 29,
    BodyDefault = 30,
    ThumbnailIcon = 31,
    QuickAccessPopup = 32,
    SearchPopup = 33,
    FeedbackPopup = 34,
    StatusbarFullscreen = 35,
    ScreensaverImage = 36,
    DistlistRingtone = 37,
};

// An element layer carries its slot; its text and number are fixed at Clock and 0, so a reader of
// a layer has to test kind before it trusts the text.
constexpr ScreenLayer Element(int slot, int x, int y, int width, int height,
                              LayerAlign align = LayerAlign::Left) {
    return {LayerKind::Element, slot, {x, y, width, height}, align, ScreenText::Clock, 0};
}

// A label has slot -1, so ScreenSlots never collects it; number stays 0 unless a numbered label
// passes one.
constexpr ScreenLayer Label(ScreenText text, int x, int y, int width, int height,
                            LayerAlign align = LayerAlign::Left, int number = 0) {
    return {LayerKind::Text, -1, {x, y, width, height}, align, text, number};
}

// An icon layer has neither a slot nor a text of its own: slot -1, Left, Clock and 0 fill its
// fields.
constexpr ScreenLayer Icon(int x, int y, int width, int height) {
    return {LayerKind::Icon, -1, {x, y, width, height}, LayerAlign::Left, ScreenText::Clock, 0};
}

using T = ScreenText;
// Shorthands for the alignments the tables use most; Left is the default, and Large, used by the
// clock alone, stays spelled out.
constexpr LayerAlign Centre = LayerAlign::Centre;
constexpr LayerAlign Right = LayerAlign::Right;

// In normal mode a title line of 24 rows heads the screen, the soft-key line of 30 rows ends it
// and the work area lies between; the element descriptions give these sizes.
constexpr ScreenLayer MenuFrame[] = {
    Element(HeadlineDefault, 0, 0, 240, 24),
    Element(BodyDefault, 0, 24, 240, 266),
    Element(BottomDefault, 0, 290, 240, 30),
};

// The standby screen: the status line takes the catalogue's x, right-aligned at the top. Calls
// and messages cover the clock, which is left out under them.
constexpr ScreenLayer Standby[] = {
    Element(IdleWallpaper, 0, 0, 240, 320),
    Element(StatusbarStandard, 40, 0, 200, 24),
    Icon(44, 4, 16, 16),
    Icon(220, 4, 16, 16),
    Element(BottomDefault, 0, 290, 240, 30),
};
// The three bands stack without overlap: operator from 64 to 84, clock from 90 to 142, date from
// 144 to 164.
constexpr ScreenLayer StandbyClock[] = {
    Label(T::Operator, 0, 64, 240, 20, Centre),
    Label(T::Clock, 0, 90, 240, 52, LayerAlign::Large),
    Label(T::Date, 0, 144, 240, 20, Centre),
};

// In full-screen mode the wallpaper shows under thinner lines drawn over it.
constexpr ScreenLayer StandbyFullScreen[] = {
    Element(IdleWallpaper, 0, 0, 240, 320),
    Element(HeadlineFullscreen, 0, 0, 240, 24),
    Element(StatusbarFullscreen, 0, 0, 240, 20),
    Icon(4, 2, 16, 16),
    Icon(220, 2, 16, 16),
    Label(T::Operator, 0, 64, 240, 20, Centre),
    Label(T::Clock, 0, 90, 240, 52, LayerAlign::Large),
    Label(T::Date, 0, 144, 240, 20, Centre),
    Element(BottomFullscreen, 0, 288, 240, 32),
    Label(T::Menu, 6, 288, 112, 32),
    Label(T::Contacts, 122, 288, 112, 32, Right),
};

// Each soft-key label is 112 wide on the 30-row line at 290: the left one spans 6 to 118 and the
// right one 122 to 234, leaving 6 columns at either edge.
constexpr ScreenLayer StandbySoftkeys[] = {
    Label(T::Menu, 6, 290, 112, 30),
    Label(T::Contacts, 122, 290, 112, 30, Right),
};
constexpr ScreenLayer SelectBackSoftkeys[] = {
    Label(T::Select, 6, 290, 112, 30),
    Label(T::Back, 122, 290, 112, 30, Right),
};
// Only the left key is labelled; CancelSoftkey is its mirror, with the right key alone.
constexpr ScreenLayer OkSoftkey[] = {Label(T::Ok, 6, 290, 112, 30)};
constexpr ScreenLayer YesNoSoftkeys[] = {
    Label(T::Yes, 6, 290, 112, 30),
    Label(T::No, 122, 290, 112, 30, Right),
};
constexpr ScreenLayer CancelSoftkey[] = {Label(T::Cancel, 122, 290, 112, 30, Right)};
// Used by the PIN entry screen, the right key deleting a digit.
constexpr ScreenLayer OkDeleteSoftkeys[] = {
    Label(T::Ok, 6, 290, 112, 30),
    Label(T::Delete, 122, 290, 112, 30, Right),
};
// Shared by the incoming call and the group call screens.
constexpr ScreenLayer AnswerRejectSoftkeys[] = {
    Label(T::Answer, 6, 290, 112, 30),
    Label(T::Reject, 122, 290, 112, 30, Right),
};
// Used by the new-message screen.
constexpr ScreenLayer ReadBackSoftkeys[] = {
    Label(T::Read, 6, 290, 112, 30),
    Label(T::Back, 122, 290, 112, 30, Right),
};

// A grid of 3 by 4 icons of 80x64, the selected one in the middle of the second row; the
// firmware's icons are not the theme's.
constexpr ScreenLayer MainMenu[] = {
    Label(T::MenuTitle, 0, 0, 240, 24, Centre),
    Element(SelectionIcon, 80, 90, 80, 64),
    Icon(20, 38, 40, 40),
    Icon(100, 38, 40, 40),
    Icon(180, 38, 40, 40),
    Icon(20, 102, 40, 40),
    Icon(100, 102, 40, 40),
    Icon(180, 102, 40, 40),
    Icon(20, 166, 40, 40),
    Icon(100, 166, 40, 40),
    Icon(180, 166, 40, 40),
    Icon(20, 230, 40, 40),
    Icon(100, 230, 40, 40),
    Icon(180, 230, 40, 40),
};

// Lists start 4 rows below the title line; each item is as high as its selection bar plus 2,
// and the second item has the focus. The bars keep the catalogue's x of 4.
constexpr ScreenLayer OneLineList[] = {
    Label(T::ListTitle, 0, 0, 240, 24, Centre),
    Element(SelectionLines, 4, 50, 232, 20),
    Label(T::ListItem, 12, 28, 216, 20, LayerAlign::Left, 1),
    Label(T::ListItem, 12, 50, 216, 20, LayerAlign::Left, 2),
    Label(T::ListItem, 12, 72, 216, 20, LayerAlign::Left, 3),
    Label(T::ListItem, 12, 94, 216, 20, LayerAlign::Left, 4),
    Label(T::ListItem, 12, 116, 216, 20, LayerAlign::Left, 5),
    Label(T::ListItem, 12, 138, 216, 20, LayerAlign::Left, 6),
    Label(T::ListItem, 12, 160, 216, 20, LayerAlign::Left, 7),
    Label(T::ListItem, 12, 182, 216, 20, LayerAlign::Left, 8),
};

// With two lines of 18 and the gap of 2, an item takes 38 rows, so items start at 28, 66, 104, 142
// and 180; the 36-row bar at 66 ends at 102, just above the third item.
constexpr ScreenLayer TwoLineList[] = {
    Label(T::ListTitle, 0, 0, 240, 24, Centre),
    Element(Selection2Lines, 4, 66, 232, 36),
    Label(T::ListItem, 12, 28, 216, 18, LayerAlign::Left, 1),
    Label(T::SecondLine, 12, 46, 216, 18),
    Label(T::ListItem, 12, 66, 216, 18, LayerAlign::Left, 2),
    Label(T::SecondLine, 12, 84, 216, 18),
    Label(T::ListItem, 12, 104, 216, 18, LayerAlign::Left, 3),
    Label(T::SecondLine, 12, 122, 216, 18),
    Label(T::ListItem, 12, 142, 216, 18, LayerAlign::Left, 4),
    Label(T::SecondLine, 12, 160, 216, 18),
    Label(T::ListItem, 12, 180, 216, 18, LayerAlign::Left, 5),
    Label(T::SecondLine, 12, 198, 216, 18),
};

// An item of three lines takes 54 + 2 = 56 rows, so items start at 28, 84 and 140; the bar at 84
// covers the second item's lines at 84, 102 and 120.
constexpr ScreenLayer ThreeLineList[] = {
    Label(T::ListTitle, 0, 0, 240, 24, Centre),
    Element(Selection3Lines, 4, 84, 232, 54),
    Label(T::ListItem, 12, 28, 216, 18, LayerAlign::Left, 1),
    Label(T::SecondLine, 12, 46, 216, 18),
    Label(T::ThirdLine, 12, 64, 216, 18),
    Label(T::ListItem, 12, 84, 216, 18, LayerAlign::Left, 2),
    Label(T::SecondLine, 12, 102, 216, 18),
    Label(T::ThirdLine, 12, 120, 216, 18),
    Label(T::ListItem, 12, 140, 216, 18, LayerAlign::Left, 3),
    Label(T::SecondLine, 12, 158, 216, 18),
    Label(T::ThirdLine, 12, 176, 216, 18),
};

// The tab row takes the title line's place: four tabs of 60, the first selected; the tab body,
// narrower than the screen, stands centred on the work area.
constexpr ScreenLayer Tabs[] = {
    Element(BodyDefault, 0, 24, 240, 266),
    Element(TabSelected, 0, 0, 60, 24),
    Element(TabUnselected, 60, 0, 60, 24),
    Element(TabUnselected, 120, 0, 60, 24),
    Element(TabUnselected, 180, 0, 60, 24),
    Label(T::Tab, 0, 0, 60, 24, Centre, 1),
    Label(T::Tab, 60, 0, 60, 24, Centre, 2),
    Label(T::Tab, 120, 0, 60, 24, Centre, 3),
    Label(T::Tab, 180, 0, 60, 24, Centre, 4),
    Element(BodyTab, 20, 25, 200, 264, Centre),
    Label(T::ListItem, 30, 32, 180, 20, LayerAlign::Left, 1),
    Label(T::ListItem, 30, 54, 180, 20, LayerAlign::Left, 2),
    Label(T::ListItem, 30, 76, 180, 20, LayerAlign::Left, 3),
    Element(BottomDefault, 0, 290, 240, 30),
};

// Pop-ups over the one-line list. The options menu keeps the catalogue's place; the two fields
// keep its x and sit above the soft-key line.
constexpr ScreenLayer OptionsPopupPart[] = {
    Element(OptionsPopup, 40, 4, 200, 280),
    Label(T::Option, 52, 14, 176, 22, LayerAlign::Left, 1),
    Label(T::Option, 52, 38, 176, 22, LayerAlign::Left, 2),
    Label(T::Option, 52, 62, 176, 22, LayerAlign::Left, 3),
    Label(T::Option, 52, 86, 176, 22, LayerAlign::Left, 4),
    Label(T::Option, 52, 110, 176, 22, LayerAlign::Left, 5),
    Label(T::Option, 52, 134, 176, 22, LayerAlign::Left, 6),
};
// The field ends at 246 + 40 = 286, four rows above the soft-key line at 290; the label is inset
// 10 columns on each side, from 15 to 225.
constexpr ScreenLayer QuickAccessPart[] = {
    Element(QuickAccessPopup, 5, 246, 230, 40),
    Label(T::QuickAccess, 15, 246, 210, 40),
};
// Shorter than the quick-access field but ending at the same row: 256 + 30 = 286.
constexpr ScreenLayer SearchPart[] = {
    Element(SearchPopup, 5, 256, 230, 30),
    Label(T::Search, 15, 256, 210, 30),
};

// The message pop-up stands in the middle of the screen, so that the icons at the catalogue's
// 91, 83 sit centred at its top.
constexpr ScreenLayer HintMessage[] = {
    Element(FeedbackPopup, 0, 75, 240, 170),
    Element(FeedbackHint, 91, 83, 58, 58),
    Label(T::Hint, 8, 150, 224, 24, Centre),
};
// The five message parts share one layout and differ only in the feedback slot and the text:
// pop-up from row 75 to 245, a 58-square icon from column 91 to 149, centred on 120, and the text
// from 150 to 174.
constexpr ScreenLayer QuestionMessage[] = {
    Element(FeedbackPopup, 0, 75, 240, 170),
    Element(FeedbackQuestion, 91, 83, 58, 58),
    Label(T::Question, 8, 150, 224, 24, Centre),
};
constexpr ScreenLayer WarningMessage[] = {
    Element(FeedbackPopup, 0, 75, 240, 170),
    Element(FeedbackWarning, 91, 83, 58, 58),
    Label(T::Warning, 8, 150, 224, 24, Centre),
};
// Done and error, like hint and warning, pair with the single OK key in PhoneScreens; only the
// question takes yes and no.
constexpr ScreenLayer DoneMessage[] = {
    Element(FeedbackPopup, 0, 75, 240, 170),
    Element(FeedbackPositive, 91, 83, 58, 58),
    Label(T::Done, 8, 150, 224, 24, Centre),
};
constexpr ScreenLayer ErrorMessage[] = {
    Element(FeedbackPopup, 0, 75, 240, 170),
    Element(FeedbackNegative, 91, 83, 58, 58),
    Label(T::Failure, 8, 150, 224, 24, Centre),
};

// The progress text appears twice, once in the title line and once above the bar; the bar spans
// columns 14 to 226, leaving 14 on each side.
constexpr ScreenLayer ProgressPart[] = {
    Label(T::Progress, 0, 0, 240, 24, Centre),
    Label(T::Progress, 0, 104, 240, 24, Centre),
    Element(Progressbar, 14, 134, 212, 52),
};
// The 48-square box spans 96 to 144, centred on column 120, and 136 to 184 in rows; the text
// follows at 192. The wait screen has no soft-key part, so its bottom line shows no labels.
constexpr ScreenLayer WaitPart[] = {
    Element(WaitAnimation, 96, 136, 48, 48, Centre),
    Label(T::Wait, 0, 192, 240, 24, Centre),
};

// The switch-on and switch-off screens pair these full-screen animations with a melody slot in
// PhoneScreens, so ScreenSlots lists both.
constexpr ScreenLayer SwitchOnPart[] = {Element(SwitchOnAnimation, 0, 0, 240, 320)};
constexpr ScreenLayer SwitchOffPart[] = {Element(SwitchOffAnimation, 0, 0, 240, 320)};
// The 64-square animation spans columns 88 to 152, centred on 120, over the standby wallpaper.
constexpr ScreenLayer NetworkSearchPart[] = {
    Element(IdleWallpaper, 0, 0, 240, 320),
    Element(NetsearchAnimation, 88, 128, 64, 64, Centre),
    Label(T::NetworkSearch, 0, 200, 240, 24, Centre),
};

// The icon and the starred digits share the box at 60, 146, the icon listed first.
constexpr ScreenLayer PinPart[] = {
    Label(T::PinTitle, 0, 0, 240, 24, Centre),
    Element(PinInputAnimation, 88, 40, 64, 64, Centre),
    Label(T::PinPrompt, 0, 116, 240, 24, Centre),
    Icon(60, 146, 120, 32),
    Label(T::PinDigits, 60, 146, 120, 32, Centre),
};

constexpr ScreenLayer ScreensaverPart[] = {Element(ScreensaverImage, 0, 0, 240, 320)};

// The phone's list of themes: this theme's thumbnail and name, and its preview animation below.
constexpr ScreenLayer ThemeListPart[] = {
    Label(T::ThemesTitle, 0, 0, 240, 24, Centre),
    Element(ThumbnailIcon, 6, 30, 60, 80),
    Label(T::ThemeName, 74, 30, 160, 24),
    Element(PreviewAnimation, 60, 118, 120, 160, Centre),
};

// Calls and messages arrive in the message pop-up over the standby screen.
constexpr ScreenLayer CallPart[] = {
    Element(FeedbackPopup, 0, 75, 240, 170),
    Icon(96, 88, 48, 48),
    Label(T::IncomingCall, 0, 146, 240, 24, Centre),
    Label(T::CallerNumber, 0, 172, 240, 24, Centre),
};
// Identical to CallPart but for the text; PhoneScreens pairs it with the group ringtone instead of
// the standard one.
constexpr ScreenLayer GroupCallPart[] = {
    Element(FeedbackPopup, 0, 75, 240, 170),
    Icon(96, 88, 48, 48),
    Label(T::GroupCall, 0, 146, 240, 24, Centre),
    Label(T::CallerNumber, 0, 172, 240, 24, Centre),
};
// Paired with the message ringtone and read-and-back keys.
constexpr ScreenLayer MessagePart[] = {
    Element(FeedbackPopup, 0, 75, 240, 170),
    Icon(96, 88, 48, 48),
    Label(T::NewMessage, 0, 146, 240, 24, Centre),
    Label(T::CallerNumber, 0, 172, 240, 24, Centre),
};

} // namespace

// Each entry holds a key, a Russian and an English name, a melody slot or -1, and the parts that
// ScreenLayers joins in the order listed. The five screens with a melody are switching on and off
// and the three incoming screens; those three take Standby without StandbyClock, so the pop-up
// hides no clock.
const std::array<PhoneScreen, PhoneScreenCount> PhoneScreens = {{
    {"standby", "Режим ожидания", "Standby", -1, {Standby, StandbyClock, StandbySoftkeys}},
    {"standby_fullscreen",
     "Режим ожидания, полный экран",
     "Standby, full screen",
     -1,
     {StandbyFullScreen}},
    {"main_menu", "Главное меню", "Main menu", -1, {MenuFrame, MainMenu, SelectBackSoftkeys}},
    {"list_one_line",
     "Список: пункты в одну строку",
     "List: one-line items",
     -1,
     {MenuFrame, OneLineList, SelectBackSoftkeys}},
    {"list_two_lines",
     "Список: пункты в две строки",
     "List: two-line items",
     -1,
     {MenuFrame, TwoLineList, SelectBackSoftkeys}},
    {"list_three_lines",
     "Список: пункты в три строки",
     "List: three-line items",
     -1,
     {MenuFrame, ThreeLineList, SelectBackSoftkeys}},
    {"tabs", "Страница с вкладками", "Tabbed page", -1, {Tabs, SelectBackSoftkeys}},
    {"options",
     "Меню «Опции»",
     "Options menu",
     -1,
     {MenuFrame, OneLineList, OptionsPopupPart, SelectBackSoftkeys}},
    {"quick_access",
     "Поле быстрого доступа",
     "Quick access field",
     -1,
     {MenuFrame, OneLineList, QuickAccessPart, SelectBackSoftkeys}},
    {"search",
     "Поле поиска",
     "Search field",
     -1,
     {MenuFrame, OneLineList, SearchPart, SelectBackSoftkeys}},
    {"message_hint",
     "Сообщение: подсказка",
     "Message: hint",
     -1,
     {MenuFrame, OneLineList, HintMessage, OkSoftkey}},
    {"message_question",
     "Сообщение: вопрос",
     "Message: question",
     -1,
     {MenuFrame, OneLineList, QuestionMessage, YesNoSoftkeys}},
    {"message_warning",
     "Сообщение: предупреждение",
     "Message: warning",
     -1,
     {MenuFrame, OneLineList, WarningMessage, OkSoftkey}},
    {"message_done",
     "Сообщение: готово",
     "Message: done",
     -1,
     {MenuFrame, OneLineList, DoneMessage, OkSoftkey}},
    {"message_error",
     "Сообщение: ошибка",
     "Message: error",
     -1,
     {MenuFrame, OneLineList, ErrorMessage, OkSoftkey}},
    {"progress",
     "Выполнение операции",
     "Operation in progress",
     -1,
     {MenuFrame, ProgressPart, CancelSoftkey}},
    {"wait", "Ожидание операции", "Waiting for an operation", -1, {MenuFrame, WaitPart}},
    {"switch_on", "Включение", "Switching on", SwitchOnMelody, {SwitchOnPart}},
    {"network_search", "Поиск сети", "Network search", -1, {NetworkSearchPart}},
    {"switch_off", "Выключение", "Switching off", SwitchOffMelody, {SwitchOffPart}},
    {"pin_entry", "Ввод PIN-кода", "PIN entry", -1, {MenuFrame, PinPart, OkDeleteSoftkeys}},
    {"screensaver", "Заставка", "Screensaver", -1, {ScreensaverPart}},
    {"theme_list", "Список тем", "Theme list", -1, {MenuFrame, ThemeListPart, SelectBackSoftkeys}},
    {"incoming_call",
     "Входящий вызов",
     "Incoming call",
     StandardRingtone,
     {Standby, CallPart, AnswerRejectSoftkeys}},
    {"incoming_group_call",
     "Вызов от группы",
     "Call from a group",
     DistlistRingtone,
     {Standby, GroupCallPart, AnswerRejectSoftkeys}},
    {"incoming_message",
     "Новое сообщение",
     "New message",
     MessageRingtone,
     {Standby, MessagePart, ReadBackSoftkeys}},
}};

// The screen must lie from 0 to PhoneScreenCount - 1, since the std::array index is not checked.
// The main menu, for one, yields 3 + 14 + 2 = 19 layers.
std::vector<ScreenLayer> ScreenLayers(int screen) {
    std::vector<ScreenLayer> layers;
    for (std::span<const ScreenLayer> part : PhoneScreens[screen].parts)
        layers.insert(layers.end(), part.begin(), part.end());
    return layers;
}

// The incoming call yields melody slot 0, then 7, 12 and 18 from Standby and 34 from the pop-up:
// {0, 7, 12, 18, 34}. Labels and icons, whose slot is -1, add nothing.
std::vector<int> ScreenSlots(int screen) {
    std::vector<int> slots;
    if (PhoneScreens[screen].melody >= 0)
        slots.push_back(PhoneScreens[screen].melody);
    for (const ScreenLayer& layer : ScreenLayers(screen))
        if (layer.kind == LayerKind::Element)
            slots.push_back(layer.slot);
    // Sorting first lets unique, which drops only adjacent repeats, remove every duplicate, such
    // as the three TabUnselected layers that leave a single 27; ScreensOfSlot's binary_search also
    // needs this order.
    std::sort(slots.begin(), slots.end());
    slots.erase(std::unique(slots.begin(), slots.end()), slots.end());
    return slots;
}

// Rebuilds every screen's slot list on each call and returns screen indices in ascending order; a
// slot that no screen draws, -1 included, gives an empty list. Slot 34, the message pop-up, gives
// screens 10 to 14 and 23 to 25.
std::vector<int> ScreensOfSlot(int slot) {
    std::vector<int> screens;
    for (int screen = 0; screen < PhoneScreenCount; ++screen) {
        const std::vector<int> slots = ScreenSlots(screen);
        if (std::binary_search(slots.begin(), slots.end(), slot))
            screens.push_back(screen);
    }
    return screens;
}
