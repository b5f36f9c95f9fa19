/*
 * Builds and drives the business-hours screen. It has two mode buttons, one for a single schedule
 * for all days and one for a schedule per weekday, and a list of weekday rows; each row has a day
 * label, a 24-hour toggle and a right-hand panel with four time boxes registered with the picker.
 * Loading takes two steps: the shop box's load callback starts a timer that posts the week-info
 * query, and that reply either starts a second timer for the hours query or, on a first setting,
 * displays at once. Every action changes FRules and redraws through prShowRows, and the mode
 * buttons stay disabled until something is displayed. Saving sends the rules synchronously and
 * closes.
 */
#include "uBusinessTimeSetting.h"

#include <QLabel>
#include <QTimer>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uRedrawLock.h"
#include "Agent/Widgets/uScreenControls.h"
#include "Agent/Widgets/uShopBox.h"
#include "Agent/Shop/uShopSettingsReply.h"

namespace {

constexpr int32_t cListTop = 130;
// Each weekday row's height; rows get fixed 60-px slots in the list panel.
constexpr int32_t cRowHeight = 60;
constexpr int32_t cBoxTop = 13;
constexpr int32_t cBoxHeight = 34;

} // namespace

TfrmBusinessTimeSetting::TfrmBusinessTimeSetting(QWidget* owner)
    : TShopTimeScreen(owner, QStringLiteral("frmBusinessTimeSetting"), QStringLiteral("영업시간 설정"))
{
    fnTextLabel(this, QStringLiteral("영업시간"), QRect(30, 80, 100, 40), 18);
    // prSetModeButtons treats Img_Weekend_Y as the per-weekday mode (FRules.WeekendYN true) and
    // Img_Weekend_N as the single-schedule mode.
    Img_Weekend_N = fnFixedImage(this, QStringLiteral("Img_Weekend_N"), QStringLiteral("IMG_WEEKDAY_OFF"), QRect(140, 80, 130, 40));
    Img_Weekend_Y = fnFixedImage(this, QStringLiteral("Img_Weekend_Y"), QStringLiteral("IMG_WEEKEND_OFF"), QRect(280, 80, 130, 40));
    // Each button is captured so the handler knows which one was pressed.
    for (TImage* button : {Img_Weekend_N, Img_Weekend_Y})
        connect(button, &TImage::MouseDown, this, [this, button] { Img_Weekend_MouseDown(button); });
    // Both buttons start disabled and showing their off pictures until prDisplay enables them.
    prSetModeButtons(false);

    Pan_BusinessTimeSetting_List = new QWidget(this);
    Pan_BusinessTimeSetting_List->setObjectName(QStringLiteral("Pan_BusinessTimeSetting_List"));
    Pan_BusinessTimeSetting_List->setGeometry(30, cListTop, 794, cWeekdayCount * cRowHeight);

    tmBusinessTimeInfo = fnLoadTimer([this] {
        prPostRequest(FRules.fnWeekInfoRequest(PatStoNo()), gUrlRequestQryShopOperTime.fnGet(), WM_RESPONSEBUSINESSTIMEWEEKINFO);
    });
    // The hours timer is started only from the week-info reply, never directly by the screen.
    tmBusinessTimeInfoDetail = fnLoadTimer([this] {
        prPostRequest(FRules.fnHoursRequest(PatStoNo()), gUrlRequestOperationTimeInfo.fnGet(), WM_RESPONSEBUSINESSTIMEINFO);
    });

    TShopBoxOptions box;
    box.FPlace = QRect(564, 24, 260, 40);
    box.FListHeight = 180;
    box.FScrollStem = QStringLiteral("IMG_SMALL_SCROLL");
    box.FLoad = [this] { tmBusinessTimeInfo->start(); };
    prSetTimeRules(FRules);
    prStart(std::move(box), TShopTimePickerOptions{206, QStringLiteral("IMG_SMALL_SCROLL"), false}, cBusinessShopListTag);
    for (int32_t row = 1; row <= cWeekdayCount; ++row)
        prBuildRow(row);
    prResetStep();
    Pan_BusinessTimeSetting_List->hide();
}

void TfrmBusinessTimeSetting::prBuildRow(int32_t row)
{
    TRowControls& controls = FRows.at(static_cast<size_t>(row - 1));
    const QString digit = QString::number(row);
    controls.PanDay = new QWidget(Pan_BusinessTimeSetting_List);
    controls.PanDay->setObjectName(QStringLiteral("Pan_Day") + digit);
    // Rows start in slot (row - 1) * 60: row 1 at 0, row 3 at 120. prShowRows later sets the same
    // tops again.
    controls.PanDay->setGeometry(0, (row - 1) * cRowHeight, Pan_BusinessTimeSetting_List->width(), cRowHeight);
    controls.LbDay = fnTextLabel(controls.PanDay, fnWeekdayShortName(row), QRect(0, 0, 70, cRowHeight), 17);
    controls.LbDay->setObjectName(QStringLiteral("Lb_Day") + digit);
    controls.ImgWholeDay = fnFixedImage(controls.PanDay, QStringLiteral("Img_Whole") + digit, QStringLiteral("IMG_24HOUR_OFF"),
        QRect(80, cBoxTop, 90, cBoxHeight));
    connect(controls.ImgWholeDay, &TImage::MouseDown, this, [this, row] { Img_Whole2MouseDown(row); });
    // The four time boxes sit on their own sub-panel, so the 24-hour state can hide them all
    // together.
    controls.PanDayRight = new QWidget(controls.PanDay);
    controls.PanDayRight->setObjectName(QStringLiteral("Pan_Day_Right_") + digit);
    controls.PanDayRight->setGeometry(190, 0, 604, cRowHeight);
    FPicker->fnAddBox(row, tbStartHour, controls.PanDayRight, QRect(0, cBoxTop, 160, cBoxHeight));
    FPicker->fnAddBox(row, tbStartMinute, controls.PanDayRight, QRect(170, cBoxTop, 110, cBoxHeight));
    fnTextLabel(controls.PanDayRight, QStringLiteral("~"), QRect(288, cBoxTop, 20, cBoxHeight), 17);
    FPicker->fnAddBox(row, tbEndHour, controls.PanDayRight, QRect(314, cBoxTop, 170, cBoxHeight));
    FPicker->fnAddBox(row, tbEndMinute, controls.PanDayRight, QRect(494, cBoxTop, 110, cBoxHeight));
}

// When disabled, both buttons show off pictures with tag 0 whatever the mode. When enabled, only
// the current mode's button is on with tag 1, which Img_Weekend_MouseDown uses to ignore a press
// on the active mode.
void TfrmBusinessTimeSetting::prSetModeButtons(bool enabled)
{
    const bool perWeekday = FRules.WeekendYN();
    Img_Weekend_Y->setResName(enabled && perWeekday ? QStringLiteral("IMG_WEEKEND_ON") : QStringLiteral("IMG_WEEKEND_OFF"));
    Img_Weekend_N->setResName(enabled && !perWeekday ? QStringLiteral("IMG_WEEKDAY_ON") : QStringLiteral("IMG_WEEKDAY_OFF"));
    // The pressed picture copies whatever normal picture was just chosen.
    Img_Weekend_Y->setResDownName(Img_Weekend_Y->ResName());
    Img_Weekend_N->setResDownName(Img_Weekend_N->ResName());
    prSetImageTag(Img_Weekend_Y, enabled && perWeekday ? 1 : 0);
    prSetImageTag(Img_Weekend_N, enabled && !perWeekday ? 1 : 0);
    Img_Weekend_Y->setEnabled(enabled);
    Img_Weekend_N->setEnabled(enabled);
}

bool TfrmBusinessTimeSetting::fnResponse(int msg, const QString& reply)
{
    if (msg == WM_RESPONSEBUSINESSTIMEWEEKINFO)
        WMResponseBusinessTimeWeekInfo(reply);
    else if (msg == WM_RESPONSEBUSINESSTIMEINFO)
        WMResponseBusinessTimeInfo(reply);
    else
        return false;
    return true;
}

void TfrmBusinessTimeSetting::WMResponseBusinessTimeWeekInfo(const QString& reply)
{
    // On wiLoadHours it returns without hiding progress, because the hours request is still to
    // come. A first setting displays the defaults, and an unreadable reply displays nothing; both
    // hide progress.
    switch (FRules.fnReadWeekInfo(reply)) {
    case TBusinessTimeRules::wiLoadHours:
        tmBusinessTimeInfoDetail->start();
        return;
    case TBusinessTimeRules::wiFirstSetting:
        prDisplay();
        break;
    case TBusinessTimeRules::wiUnreadable:
        break;
    }
    ShowProgress(false);
}

void TfrmBusinessTimeSetting::WMResponseBusinessTimeInfo(const QString& reply)
{
    // Progress is hidden whether or not the hours reply could be read.
    if (FRules.fnReadHours(reply))
        prDisplay();
    ShowProgress(false);
}

void TfrmBusinessTimeSetting::prDisplay()
{
    // The redraw lock covers the rows, the mode buttons and the panel showing.
    const TRedrawLock lock(this);
    prShowRows();
    prSetModeButtons(true);
    Pan_BusinessTimeSetting_List->show();
}

// Unlike the break-time screen, top grows for every row, hidden or not, so each row keeps its
// fixed slot: row 3 is always at 120.
void TfrmBusinessTimeSetting::prShowRows()
{
    int32_t top = 0;
    for (int32_t row = 1; row <= cWeekdayCount; ++row) {
        const TRowControls& controls = RowControls(row);
        controls.LbDay->setText(FRules.fnDayLabel(row));
        // A nonzero tag marks the day as 24 hours: the ON picture is shown and the time boxes are
        // hidden.
        const int32_t tag = FRules.fnWholeDayTag(row);
        prSetImageTag(controls.ImgWholeDay, tag);
        const TTimeBoxTexts texts = FRules.fnBoxTexts(row);
        FPicker->prSetTexts(row, texts.FStartHour, texts.FStartMinute, texts.FEndHour, texts.FEndMinute);
        controls.PanDay->move(0, top);
        controls.PanDay->setVisible(FRules.fnRowVisible(row));
        top += controls.PanDay->height();
        const QString picture = tag != 0 ? QStringLiteral("IMG_24HOUR_ON") : QStringLiteral("IMG_24HOUR_OFF");
        controls.ImgWholeDay->setResName(picture);
        controls.ImgWholeDay->setResDownName(picture);
        controls.PanDayRight->setVisible(tag == 0);
    }
}

void TfrmBusinessTimeSetting::Img_Weekend_MouseDown(TImage* sender)
{
    // Ignores a press on the active mode (tag nonzero) or on a disabled button.
    if (fnImageTag(sender) != 0 || !sender->isEnabled())
        return;
    const TRedrawLock lock(this);
    // Pressing Img_Weekend_Y switches to the mode in which WeekendYN is true.
    FRules.prSwitchMode(sender == Img_Weekend_Y);
    prSetModeButtons(true);
    prShowRows();
}

void TfrmBusinessTimeSetting::Img_Whole2MouseDown(int32_t row)
{
    // Toggling 24 hours needs a full row redraw, because the row's picture, box texts and right
    // panel all depend on it.
    FRules.prToggleWholeDay(row);
    prShowRows();
}

// Restores the empty state: short weekday names, 24-hour off with tag 0, time boxes shown, mode
// buttons disabled, list hidden.
void TfrmBusinessTimeSetting::prResetStep()
{
    FRules.prReset();
    prClearRows();
    for (int32_t row = 1; row <= cWeekdayCount; ++row) {
        const TRowControls& controls = RowControls(row);
        controls.LbDay->setText(fnWeekdayShortName(row));
        controls.ImgWholeDay->setResName(QStringLiteral("IMG_24HOUR_OFF"));
        controls.ImgWholeDay->setResDownName(QStringLiteral("IMG_24HOUR_OFF"));
        prSetImageTag(controls.ImgWholeDay, 0);
        controls.PanDayRight->show();
    }
    prSetModeButtons(false);
    Pan_BusinessTimeSetting_List->hide();
}

void TfrmBusinessTimeSetting::Img_SaveClick()
{
    // Only scNoChange stops the save here; every other check result goes on to send.
    if (FRules.fnSaveCheck() == TBusinessTimeRules::scNoChange) {
        prShowMessage(cBusinessNoChange);
        return;
    }
    QString reply;
    // A failed send is logged, reported as not saved and closes the screen. An unreadable reply
    // returns with the screen still open.
    if (!FSendRequest(gUrlChgOperationTime.fnGet(), FRules.fnSaveRequest(PatStoNo(), gBizRegNo.fnGet()), reply)) {
        prWriteLog(llFailure, fnLogText(cBusinessSaveTag, cBusinessSaveFailedLog));
        prShowMessage(cBusinessNotSaved);
        close();
        return;
    }
    const TShopSaveOutcome outcome = fnReadSaveReply(cBusinessSaveTag, reply);
    if (outcome == soUnreadable)
        return;
    prShowMessage(outcome == soSaved ? cBusinessSaved : cBusinessNotSaved);
    close();
}
