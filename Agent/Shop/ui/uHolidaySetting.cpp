/*
 * Builds the closing-day screen and keeps it in step with THolidayRules: each press changes FRules
 * first, then redraws the flag buttons, the two choice labels or the rule grid from it. Choosing a
 * shop starts tmHolyDay, whose timeout posts the flag and rules requests behind the spinner; the
 * flag reply redraws the buttons, the rules reply redraws the grid and closes the spinner. One
 * TDropDownPicker serves both the period and weekday boxes and remembers which TListOwner opened
 * it. Saving hands the rules, shop number and business number to THolidayRules::fnSave.
 */
#include "uHolidaySetting.h"

#include <algorithm>

#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QTableWidget>
#include <QTimer>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Widgets/uDropDownPicker.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uRedrawLock.h"
#include "Agent/Widgets/uScreenControls.h"
#include "Agent/Widgets/uShopBox.h"

namespace {

// The Cancel and Save buttons share the bottom 80 px and split the width at cWidth / 2 = 427.
constexpr int32_t cWidth = 854;
constexpr int32_t cHeight = 666;
constexpr int32_t cButtonHeight = 80;
// Seven visible rule rows of 44 px make the list panel 7 × 44 = 308 px tall.
constexpr int32_t cRuleRowHeight = 44;
constexpr int32_t cRuleRows = 7;
constexpr int32_t cScrollWidth = 32;
// Below the day message line, which ends at 194 + 32 = 226.
constexpr int32_t cListTop = 236;
// Columns of the rule list: period, week word (unseen), weekday, delete,
// then the rule's data.
constexpr int32_t cDeleteColumn = 3;
// The last hidden column holds "0" for a rule row, or "1" once its delete has been pressed; the
// grid therefore has cMarkColumn + 1 = 9 columns.
constexpr int32_t cMarkColumn = 8;
const QString cContentColour = QStringLiteral("#FAFAFA");
const QString cTextColour = QStringLiteral("#181818");

// Sets one picture for both the up and the down state, so the button does not change face while
// pressed.
void prSetPicture(TImage* image, const QString& picture)
{
    image->setResName(picture);
    image->setResDownName(picture);
}

} // namespace

TfrmHolidaySetting::TfrmHolidaySetting(QWidget* owner)
    : TShopScreenBase(owner, QStringLiteral("frmHolidaySetting"), QStringLiteral("휴무일 설정"), QSize(cWidth, cHeight))
{
    fnTextLabel(this, QStringLiteral("공휴일 휴무"), QRect(30, 84, 160, 44), 17);
    Img_Holiday_New_Y = fnFixedImage(this, QStringLiteral("Img_Holiday_New_Y"), QStringLiteral("IMG_BTN_HOLIDAY_SETTING_OFF"),
        QRect(200, 84, 140, 44));
    Img_Holiday_New_N = fnFixedImage(this, QStringLiteral("Img_Holiday_New_N"), QStringLiteral("IMG_BTN_HOLIDAY_SETTING_NOT_DEFAULT"),
        QRect(350, 84, 140, 44));
    // Both buttons act on press: Y sets the public-holiday flag to true, N sets it to false.
    connect(Img_Holiday_New_Y, &TImage::MouseDown, this, [this] { Img_Holiday_YMouseDown(true); });
    connect(Img_Holiday_New_N, &TImage::MouseDown, this, [this] { Img_Holiday_YMouseDown(false); });

    fnTextLabel(this, QStringLiteral("정기 휴무"), QRect(30, 144, 160, 44), 17);
    // The arrow pointer is filled in through the reference, and the last argument tells which list
    // that arrow opens.
    Lb_Week = fnComboBox(QStringLiteral("Week"), QStringLiteral("주기"), QRect(200, 144, 210, 44), Img_DownCombo_Week, loWeek);
    Lb_Day = fnComboBox(QStringLiteral("Day"), QStringLiteral("요일"), QRect(420, 144, 210, 44), Img_DownCombo_Day, loDay);
    Img_Add = fnFixedImage(this, QStringLiteral("Img_Add"), QStringLiteral("IMG_BTN_HOLIDAY_ADD_DEFAULT"), QRect(650, 144, 174, 44));
    Img_Add->setResDownName(QStringLiteral("IMG_BTN_HOLIDAY_ADD_ON"));
    connect(Img_Add, &TImage::Click, this, &TfrmHolidaySetting::Img_AddClick);
    // Shown only when FRules has a day message (see prShowChoices).
    Lb_DayMessage = fnTextLabel(this, QString(), QRect(200, 194, 624, 32), 14);
    Lb_DayMessage->setObjectName(QStringLiteral("Lb_DayMessage"));
    Lb_DayMessage->setStyleSheet(QStringLiteral("color: #FF5A00;"));

    Pan_HolidayList = new QWidget(this);
    Pan_HolidayList->setObjectName(QStringLiteral("Pan_HolidayList"));
    // The panel is 854 - 60 = 794 px wide.
    Pan_HolidayList->setGeometry(30, cListTop, cWidth - 60, cRuleRows * cRuleRowHeight);
    grdHolidayList = fnScreenGrid(Pan_HolidayList, QStringLiteral("grdHolidayList"), cMarkColumn + 1, cRuleRowHeight);
    // This leaves a 32 px strip for the scroll buttons plus a 4 px gap: 794 - 36 = 758 px.
    grdHolidayList->setGeometry(0, 0, Pan_HolidayList->width() - cScrollWidth - 4, Pan_HolidayList->height());
    grdHolidayList->setColumnWidth(0, 310);
    grdHolidayList->setColumnWidth(1, 0);
    grdHolidayList->setColumnWidth(2, 310);
    // The delete column takes what the two 310 px text columns leave: 758 - 620 = 138 px. Column 1
    // has zero width.
    grdHolidayList->setColumnWidth(cDeleteColumn, grdHolidayList->width() - 620);
    // Columns 4 to 8 carry the rule's data and the delete mark.
    for (int32_t column = cDeleteColumn + 1; column <= cMarkColumn; ++column)
        grdHolidayList->setColumnHidden(column, true);
    grdHolidayList->setSelectionMode(QAbstractItemView::NoSelection);
    // Tracking lets MouseMove arrive with no button held, so eventFilter can switch the cursor
    // over the delete column.
    grdHolidayList->viewport()->setMouseTracking(true);
    grdHolidayList->viewport()->installEventFilter(this);
    connect(grdHolidayList, &QTableWidget::cellClicked, this, &TfrmHolidaySetting::grdHolidayListClickCell);
    Img_Scroll_Up = fnStemImage(Pan_HolidayList, QStringLiteral("Img_Scroll_Up"), QStringLiteral("IMG_SCROLL_UP"),
        QRect(Pan_HolidayList->width() - cScrollWidth, 0, cScrollWidth, cScrollWidth), true);
    Img_Scroll_Down = fnStemImage(Pan_HolidayList, QStringLiteral("Img_Scroll_Down"), QStringLiteral("IMG_SCROLL_DOWN"),
        QRect(Pan_HolidayList->width() - cScrollWidth, Pan_HolidayList->height() - cScrollWidth, cScrollWidth, cScrollWidth), true);
    // Both buttons start disabled; each release re-checks which directions can still scroll.
    for (TImage* image : {Img_Scroll_Up, Img_Scroll_Down}) {
        image->setEnabled(false);
        connect(image, &TImage::MouseUp, this, [this] { prSetGridScrollImages(grdHolidayList, cRuleRows, Img_Scroll_Up, Img_Scroll_Down); });
    }
    connect(Img_Scroll_Up, &TImage::MouseDown, this, [this] { prScrollGrid(grdHolidayList, cRuleRows, -1); });
    connect(Img_Scroll_Down, &TImage::MouseDown, this, [this] { prScrollGrid(grdHolidayList, cRuleRows, 1); });

    Pan_Grid = new TDropDownPicker(this);
    Pan_Grid->prSetMetrics(TDropDownPicker::cRowHeight, 254);
    // The picker reports the list id it was opened with, which is cast back to TListOwner; the
    // chosen text is ignored because the row index is enough.
    connect(Pan_Grid, &TDropDownPicker::RowChosen, this,
        [this](int32_t list, int32_t row, const QString&) { grdWeekListClickCell(static_cast<TListOwner>(list), row); });
    // However the list closes, the box that owned it gets its down arrow back.
    connect(Pan_Grid, &TDropDownPicker::Closed, this, [this](int32_t list) { prSetArrow(static_cast<TListOwner>(list), false); });

    Img_Cancel = fnStemImage(this, QStringLiteral("Img_Cancel"), QStringLiteral("IMG_CANCELPOPUP"),
        QRect(0, cHeight - cButtonHeight, cWidth / 2, cButtonHeight));
    Img_Save = fnStemImage(this, QStringLiteral("Img_Save"), QStringLiteral("IMG_SAVEPOPUP"),
        QRect(cWidth / 2, cHeight - cButtonHeight, cWidth - cWidth / 2, cButtonHeight));
    connect(Img_Cancel, &TImage::Click, this, &TfrmHolidaySetting::Img_CancelClick);
    connect(Img_Save, &TImage::Click, this, &TfrmHolidaySetting::Img_SaveClick);

    tmHolyDay = new QTimer(this);
    tmHolyDay->setSingleShot(true);
    // The single-shot 1 ms timer runs the load from the event loop after the shop box's load
    // callback has returned.
    tmHolyDay->setInterval(1);
    connect(tmHolyDay, &QTimer::timeout, this, [this] {
        // The flag's reply comes first; the rules' reply closes the spinner.
        ShowProgress(
            true,
            [this] { prPostRequest(THolidayRules::fnLoadRequest(PatStoNo()), gUrlRequestQryHoliday.fnGet(), WM_RESPONSEHOLYDAYINFO); },
            [this] { prPostRequest(THolidayRules::fnLoadRequest(PatStoNo()), gUrlRequestQryRHolidayInfo.fnGet(), WM_RESPONSERHOLYDAYINFO); });
    });

    TShopBoxOptions box;
    box.FPlace = QRect(564, 24, 260, 40);
    box.FListHeight = 183;
    box.FScrollStem = QStringLiteral("IMG_SCROLL");
    box.FScrollDisabledAtStart = true;
    box.FLoad = [this] { tmHolyDay->start(); };
    // Choosing a shop loads it through the timer, and a reset clears the screen through
    // prResetStep.
    box.FReset = [this] { prResetStep(); };
    prStartShops(std::move(box), cHolidayShopListTag, this);
    fnCloseListsOnOutsidePress();
    // Draws the empty state once every widget it touches exists.
    prResetStep();
}

// Draws a bordered white frame with the label inset 12 px and 50 px narrower than the frame,
// leaving room for a 30 px arrow. The arrow is centred vertically: for a height of 44 it sits (44
// - 30) / 2 = 7 px down. It also sits 36 px left of place.right(); for Week that is 200 + 210 - 1
// - 36 = 373.
QLabel* TfrmHolidaySetting::fnComboBox(const QString& name, const QString& text, const QRect& place, TImage*& arrow, TListOwner list)
{
    auto* frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("Sh_") + name);
    frame->setAttribute(Qt::WA_StyledBackground);
    // The selector by object name keeps the border on the frame only, not on its children.
    frame->setStyleSheet(QStringLiteral("#Sh_%1 { border: 1px solid #dddddd; background: white; }").arg(name));
    frame->setGeometry(place);
    QLabel* label = fnTextLabel(this, text, QRect(place.left() + 12, place.top() + 1, place.width() - 50, place.height() - 2), 16);
    label->setObjectName(QStringLiteral("Lb_") + name);
    label->setCursor(Qt::PointingHandCursor);
    // The filter makes a press on the text open the list just as the arrow does.
    label->installEventFilter(this);
    arrow = fnFixedImage(this, QStringLiteral("Img_DownCombo_") + name, QStringLiteral("IMG_DOWN_COMBO_OFF"),
        QRect(place.right() - 36, place.top() + (place.height() - 30) / 2, 30, 30));
    connect(arrow, &TImage::MouseDown, this, [this, list] { Img_DownComboMouseDown(list); });
    return label;
}

bool TfrmHolidaySetting::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (watched == Lb_Week)
            Img_DownComboMouseDown(loWeek);
        else if (watched == Lb_Day)
            Img_DownComboMouseDown(loDay);
    }
    // grdHolidayList is checked because the labels' filter is installed before the grid has been
    // created.
    if (grdHolidayList && watched == grdHolidayList->viewport() && event->type() == QEvent::MouseMove) {
        const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
        grdHolidayList->viewport()->setCursor(grdHolidayList->columnAt(at.x()) == cDeleteColumn ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }
    // Events are always passed on, so nothing is consumed here.
    return TShopScreenBase::eventFilter(watched, event);
}

// Claims only its two messages; returning false lets event() hand any other message to the base.
bool TfrmHolidaySetting::fnResponse(int msg, const QString& reply)
{
    if (msg == WM_RESPONSEHOLYDAYINFO) {
        // A reply that fails to read leaves the buttons as they were.
        if (FRules.fnReadPublicHoliday(reply))
            prShowFlag();
        return true;
    }
    if (msg == WM_RESPONSERHOLYDAYINFO) {
        if (FRules.fnReadRules(reply))
            prShowRules();
        // The spinner closes whether or not the rules were read.
        ShowProgress(false);
        return true;
    }
    return false;
}

void TfrmHolidaySetting::WMResponseError(int failedMsg)
{
    // A failed flag load leaves the spinner to the rules' reply behind it.
    if (failedMsg == WM_RESPONSERHOLYDAYINFO)
        ShowProgress(false);
}

void TfrmHolidaySetting::prShowFlag()
{
    // When the flag is true, Y shows as the chosen face and N as off; when false, the faces swap.
    const bool closes = FRules.HoliDayYN();
    prSetPicture(Img_Holiday_New_Y, closes ? QStringLiteral("IMG_BTN_HOLIDAY_SETTING_DEFAULT") : QStringLiteral("IMG_BTN_HOLIDAY_SETTING_OFF"));
    prSetPicture(Img_Holiday_New_N,
        closes ? QStringLiteral("IMG_BTN_HOLIDAY_SETTING_NOT_OFF") : QStringLiteral("IMG_BTN_HOLIDAY_SETTING_NOT_DEFAULT"));
}

void TfrmHolidaySetting::prShowChoices()
{
    Lb_Week->setText(FRules.fnWeekText());
    Lb_Day->setText(FRules.fnDayText());
    const QString message = FRules.fnDayMessage();
    Lb_DayMessage->setText(message);
    Lb_DayMessage->setVisible(!message.isEmpty());
}

void TfrmHolidaySetting::prShowRules()
{
    // The rows are read once, so the row count and the filled cells come from the same list.
    const std::vector<THolidayRow> rows = FRules.fnRows();
    grdHolidayList->clearContents();
    // An empty rule list still keeps one blank row; the panel is hidden below instead.
    grdHolidayList->setRowCount(std::max<int32_t>(1, static_cast<int32_t>(rows.size())));
    for (size_t index = 0; index < rows.size(); ++index) {
        const THolidayRow& row = rows.at(index);
        const int32_t gridRow = static_cast<int32_t>(index);
        // The texts follow the column order: period, week word, weekday, an empty delete cell,
        // four data columns, and the mark "0".
        const QStringList texts{row.FPeriod, row.FWeekWord, row.FDay, QString(), row.FSerNo, row.FClsdApplDivCd, row.FClsdWknoDivCd,
            row.FClsdDowDivCd, QStringLiteral("0")};
        for (int32_t column = 0; column < texts.size(); ++column) {
            auto* item = new QTableWidgetItem(texts.at(column));
            // Only the three text columns get the content colours and centring.
            if (column < cDeleteColumn) {
                item->setBackground(QColor(cContentColour));
                item->setForeground(QColor(cTextColour));
                item->setTextAlignment(Qt::AlignCenter);
            }
            grdHolidayList->setItem(gridRow, column, item);
        }
        // The delete cell was created in the loop above, so item() is non-null here.
        auto* picture = grdHolidayList->item(gridRow, cDeleteColumn);
        picture->setData(Qt::DecorationRole, QPixmap(QStringLiteral(":/images/IMG_HOLIDAY_DELETE_OFF")));
        picture->setTextAlignment(Qt::AlignCenter);
    }
    // With no rules, the blank row never shows.
    Pan_HolidayList->setVisible(!rows.empty());
    prSetGridScrollImages(grdHolidayList, cRuleRows, Img_Scroll_Up, Img_Scroll_Down);
}

void TfrmHolidaySetting::prSetArrow(TListOwner list, bool open)
{
    prSetPicture(list == loWeek ? Img_DownCombo_Week : Img_DownCombo_Day,
        open ? QStringLiteral("IMG_UP_COMBO_OFF") : QStringLiteral("IMG_DOWN_COMBO_OFF"));
}

void TfrmHolidaySetting::Img_Holiday_YMouseDown(bool closes)
{
    FRules.prSetHoliDayYN(closes);
    prShowFlag();
}

// Works as a toggle. A press on the box that owns the open list only closes it; a press on the
// other box closes that list and opens its own.
void TfrmHolidaySetting::Img_DownComboMouseDown(TListOwner list)
{
    const int32_t open = Pan_Grid->Owner();
    if (open != TDropDownPicker::cNoOwner) {
        Pan_Grid->prClose();
        if (open == list)
            return;
    }
    QStringList items;
    if (list == loWeek) {
        for (const THolidayWeekChoice& choice : fnHolidayWeekChoices())
            items.append(choice.FText);
    } else {
        items = fnHolidayDayTexts();
    }
    QLabel* box = list == loWeek ? Lb_Week : Lb_Day;
    TImage* arrow = list == loWeek ? Img_DownCombo_Week : Img_DownCombo_Day;
    // A label text missing from the list, such as the placeholder "주기", gives -1 from indexOf and
    // so selects row 0.
    const int32_t selected = std::max<int32_t>(0, static_cast<int32_t>(items.indexOf(box->text())));
    // Looks up the frame named in fnComboBox ("Sh_Week" or "Sh_Day") to place the list against it.
    const QRect frame = findChild<QWidget*>(list == loWeek ? QStringLiteral("Sh_Week") : QStringLiteral("Sh_Day"))->geometry();
    Pan_Grid->prOpen(list, items, selected, 0, frame, false, {box, arrow});
    prSetArrow(list, true);
}

// The row is an index into the list that Img_DownComboMouseDown built for that box.
void TfrmHolidaySetting::grdWeekListClickCell(TListOwner list, int32_t row)
{
    if (list == loWeek)
        FRules.prChooseWeek(row);
    else
        FRules.prChooseDay(row);
    prShowChoices();
}

void TfrmHolidaySetting::Img_AddClick()
{
    // A missing period or weekday only shows a message. An overlap shows its message and still
    // redraws the grid. An added or restored rule just redraws.
    switch (FRules.fnAdd()) {
    case THolidayRules::aoNoWeek: prShowMessage(cHolidayNoWeek); return;
    case THolidayRules::aoNoDay: prShowMessage(cHolidayNoDay); return;
    case THolidayRules::aoOverlap: prShowMessage(cHolidayOverlap); break;
    case THolidayRules::aoAdded:
    case THolidayRules::aoRestored: break;
    }
    prShowRules();
}

void TfrmHolidaySetting::grdHolidayListClickCell(int32_t row, int32_t column)
{
    // Only the delete column of a real rule counts; the blank row of an empty list lies beyond
    // fnRows().size().
    if (column != cDeleteColumn || row < 0 || row >= static_cast<int32_t>(FRules.fnRows().size()))
        return;
    QTableWidgetItem* mark = grdHolidayList->item(row, cMarkColumn);
    // Ignores a second press on a row already marked "1".
    if (!mark || mark->text() != QLatin1String("0"))
        return;
    mark->setText(QStringLiteral("1"));
    grdHolidayList->item(row, cDeleteColumn)->setData(Qt::DecorationRole, QPixmap(QStringLiteral(":/images/IMG_HOLIDAY_DELETE_ON")));
    FRules.prRemove(row);
    // The rebuild draws every row again from FRules, so rows below move up with a fresh "0" mark
    // and the OFF picture.
    prShowRules();
}

void TfrmHolidaySetting::prResetStep()
{
    // Closes any open list before the choices it shows are cleared.
    Pan_Grid->prClose();
    FRules.prReset();
    prShowFlag();
    prShowChoices();
    prShowRules();
}

void TfrmHolidaySetting::Img_SaveClick()
{
    // FSendRequest carries the save. A returned message is shown if there is one, and the screen
    // closes only when the result says so.
    const THolidaySaveResult result = FRules.fnSave(PatStoNo(), gBizRegNo.fnGet(), FSendRequest);
    if (!result.FMessage.isEmpty())
        prShowMessage(result.FMessage);
    if (result.FClose)
        close();
}

void TfrmHolidaySetting::Img_CancelClick()
{
    close();
}
