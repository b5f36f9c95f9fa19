/*
 * Builds and drives the break-time screen. The constructor creates an all-days tick, one tick per
 * weekday, an add button and a list panel with one row per weekday; each row holds four time boxes
 * registered with the picker, a same-as-first-row tick from row 2 on, and a delete button. Every
 * user action first changes FRules and then redraws through prShowTicks or prShowRows, so the
 * widgets only mirror the rules' state. Loading starts from the shop box's load callback, which
 * starts a timer that posts the break-time query; fnResponse receives the reply, reads it into
 * FRules and shows it. Saving checks the rules, sends them synchronously, reports the outcome and
 * closes.
 */
#include "uBreakTimeSetting.h"

#include <QLabel>
#include <QMouseEvent>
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

// The list panel's top edge on the screen; rows are stacked inside the panel from y 0.
constexpr int32_t cListTop = 136;
// Each row panel's height; the list panel is sized as cWeekdayCount rows of 56 each.
constexpr int32_t cRowHeight = 56;
constexpr int32_t cBoxTop = 11;
constexpr int32_t cBoxHeight = 34;
constexpr int32_t cTickSize = 24;

// Gives the tick the same picture for its normal and pressed states, so it does not change picture
// while held, and records its state as tag 1 or 0.
void prSetTick(TImage* tick, bool ticked)
{
    const QString picture = ticked ? QStringLiteral("IMG_CHECKBOX_ON") : QStringLiteral("IMG_CHECKBOX_OFF");
    tick->setResName(picture);
    tick->setResDownName(picture);
    prSetImageTag(tick, ticked ? 1 : 0);
}

} // namespace

TfrmBreakTimeSetting::TfrmBreakTimeSetting(QWidget* owner)
    : TShopTimeScreen(owner, QStringLiteral("frmBreakTimeSetting"), QStringLiteral("브레이크 타임 설정"))
{
    // The all-days tick reports its press as row 0, which Img_totMouseDown treats as every day.
    Img_tot = fnFixedImage(this, QStringLiteral("Img_tot"), QStringLiteral("IMG_CHECKBOX_OFF"), QRect(30, 88, cTickSize, cTickSize));
    Lb_Chk_tot = fnTextLabel(this, QStringLiteral("전체"), QRect(58, 82, 50, 36), 16);
    Lb_Chk_tot->setObjectName(QStringLiteral("Lb_Chk_tot"));
    // The filter lets a press on the text act as a press on the tick beside it.
    Lb_Chk_tot->installEventFilter(this);
    connect(Img_tot, &TImage::MouseDown, this, [this] { Img_totMouseDown(0); });
    Img_Add = fnStemImage(this, QStringLiteral("Img_Add"), QStringLiteral("IMG_BREAKTIME_ADD"), QRect(700, 80, 124, 40));
    connect(Img_Add, &TImage::Click, this, &TfrmBreakTimeSetting::Img_AddClick);

    Pan_BreakTimeSetting_List = new QWidget(this);
    Pan_BreakTimeSetting_List->setObjectName(QStringLiteral("Pan_BreakTimeSetting_List"));
    // The panel is sized for every weekday row at once; prShowRows hides the rows not in use and
    // stacks the rest from the top.
    Pan_BreakTimeSetting_List->setGeometry(30, cListTop, 794, cWeekdayCount * cRowHeight);

    // The timer posts the load request for the current store, tagged WM_RESPONSEBREAKTIMEINFO, so
    // the reply comes back through fnResponse.
    tmBreakTimeInfo = fnLoadTimer([this] {
        prPostRequest(FRules.fnLoadRequest(PatStoNo()), gUrlRequestQryBreakTimeInfo.fnGet(), WM_RESPONSEBREAKTIMEINFO);
    });

    TShopBoxOptions box;
    box.FPlace = QRect(564, 24, 260, 40);
    box.FListHeight = 183;
    box.FScrollStem = QStringLiteral("IMG_SCROLL");
    box.FScrollDisabledAtStart = true;
    // The box's load callback only starts the timer; the request itself is posted from the timer's
    // callback.
    box.FLoad = [this] { tmBreakTimeInfo->start(); };
    prSetTimeRules(FRules);
    prStart(std::move(box), TShopTimePickerOptions{207, QStringLiteral("IMG_SCROLL"), true}, cBreakShopListTag);
    // prBuildRow registers boxes with FPicker, so the rows are built after prStart. Rows run from
    // 1 to cWeekdayCount, and FRows is indexed by row - 1.
    for (int32_t row = 1; row <= cWeekdayCount; ++row)
        prBuildRow(row);
    // Leaves the screen empty until a load: rules reset, rows cleared, every tick off, list
    // hidden.
    prResetStep();
}

void TfrmBreakTimeSetting::prBuildRow(int32_t row)
{
    TRowControls& controls = FRows.at(static_cast<size_t>(row - 1));
    const QString digit = QString::number(row);
    // The weekday ticks sit 70 px apart: row 1 at 120, row 2 at 190, row 3 at 260. Each label
    // starts 28 px to the right of its tick.
    const int32_t tickLeft = 120 + (row - 1) * 70;
    controls.ImgDay = fnFixedImage(this, QStringLiteral("Img_Day") + digit, QStringLiteral("IMG_CHECKBOX_OFF"),
        QRect(tickLeft, 88, cTickSize, cTickSize));
    controls.LbChkDay = fnTextLabel(this, fnWeekdayShortName(row), QRect(tickLeft + 28, 82, 36, 36), 16);
    controls.LbChkDay->setObjectName(QStringLiteral("Lb_Chk_Day") + digit);
    controls.LbChkDay->installEventFilter(this);
    // The row is captured by value, so each tick reports its own weekday.
    connect(controls.ImgDay, &TImage::MouseDown, this, [this, row] { Img_totMouseDown(row); });

    controls.PanDay = new QWidget(Pan_BreakTimeSetting_List);
    controls.PanDay->setObjectName(QStringLiteral("Pan_Day") + digit);
    // Every row panel starts at top 0; prShowRows moves each shown row to its stacked position.
    controls.PanDay->setGeometry(0, 0, Pan_BreakTimeSetting_List->width(), cRowHeight);
    fnTextLabel(controls.PanDay, fnWeekdayShortName(row), QRect(0, 0, 40, cRowHeight), 17);
    // Within the 56-high row, the start hour sits at 44 (150 wide), the start minute at 200, the
    // "~" at 302, the end hour at 320 and the end minute at 492, all cBoxTop down.
    FPicker->fnAddBox(row, tbStartHour, controls.PanDay, QRect(44, cBoxTop, 150, cBoxHeight));
    FPicker->fnAddBox(row, tbStartMinute, controls.PanDay, QRect(200, cBoxTop, 96, cBoxHeight));
    fnTextLabel(controls.PanDay, QStringLiteral("~"), QRect(302, cBoxTop, 16, cBoxHeight), 17);
    FPicker->fnAddBox(row, tbEndHour, controls.PanDay, QRect(320, cBoxTop, 166, cBoxHeight));
    FPicker->fnAddBox(row, tbEndMinute, controls.PanDay, QRect(492, cBoxTop, 96, cBoxHeight));
    // Row 1 gets no same tick, so its ImgSame and LbSame stay null; prShowTicks and prShowRows
    // test ImgSame before using it.
    if (row >= 2) {
        controls.ImgSame = fnFixedImage(controls.PanDay, QStringLiteral("Img_Same") + digit, QStringLiteral("IMG_CHECKBOX_OFF"),
            QRect(598, 16, cTickSize, cTickSize));
        controls.LbSame = fnTextLabel(controls.PanDay, QStringLiteral("첫째 줄과 동일"), QRect(626, 10, 100, 36), 14);
        controls.LbSame->setObjectName(QStringLiteral("Lb_Same") + digit);
        controls.LbSame->installEventFilter(this);
        connect(controls.ImgSame, &TImage::MouseDown, this, [this, row] { Img_Same2MouseDown(row); });
    }
    controls.ImgDelete = fnStemImage(controls.PanDay, QStringLiteral("Img_Delete") + digit, QStringLiteral("IMG_BREAKTIME_DELETE"),
        QRect(732, cBoxTop, 60, cBoxHeight));
    connect(controls.ImgDelete, &TImage::Click, this, [this, row] { Img_Delete1Click(row); });
}

// Only left-button presses are acted on. The label's row comes from the digit that prBuildRow
// appended to its object name, so renaming a label breaks this mapping.
bool TfrmBreakTimeSetting::eventFilter(QObject* watched, QEvent* event)
{
    // A press on a tick's label acts on the tick.
    if (event->type() == QEvent::MouseButtonPress && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        const QString name = watched->objectName();
        if (watched == Lb_Chk_tot)
            Img_totMouseDown(0);
        else if (name.startsWith(QLatin1String("Lb_Chk_Day")))
            Img_totMouseDown(fnRowOfControlName(name));
        else if (name.startsWith(QLatin1String("Lb_Same")))
            Img_Same2MouseDown(fnRowOfControlName(name));
    }
    // The press is never consumed here; it always goes on to the base class.
    return TShopTimeScreen::eventFilter(watched, event);
}

// Returns false for any other message, so the caller can route it elsewhere.
bool TfrmBreakTimeSetting::fnResponse(int msg, const QString& reply)
{
    if (msg != WM_RESPONSEBREAKTIMEINFO)
        return false;
    WMResponseBreakTimeInfo(reply);
    return true;
}

void TfrmBreakTimeSetting::WMResponseBreakTimeInfo(const QString& reply)
{
    // Rows are redrawn only when the reply reads successfully. The progress indicator is hidden
    // either way, so a bad reply does not leave it showing.
    if (FRules.fnReadLoad(reply)) {
        const TRedrawLock lock(this);
        prShowRows();
    }
    ShowProgress(false);
}

void TfrmBreakTimeSetting::prShowTicks()
{
    // Every tick's state comes from FRules; nothing here decides it.
    prSetTick(Img_tot, FRules.AllTicked());
    for (int32_t row = 1; row <= cWeekdayCount; ++row) {
        const TRowControls& controls = RowControls(row);
        prSetTick(controls.ImgDay, FRules.DayTicked(row));
        if (controls.ImgSame)
            prSetTick(controls.ImgSame, FRules.SameTicked(row));
    }
}

// Hidden rows take no space. For example, if only rows 2 and 5 are shown, row 2 sits at 0 and row
// 5 at 56.
void TfrmBreakTimeSetting::prShowRows()
{
    prShowTicks();
    // The first shown row can be row 2 or later, so a row that owns a same tick may still have to
    // hide it.
    const int32_t first = FRules.fnFirstShownRow();
    int32_t top = 0;
    bool any = false;
    for (int32_t row = 1; row <= cWeekdayCount; ++row) {
        const TRowControls& controls = RowControls(row);
        const bool shown = FRules.fnRowShown(row);
        controls.PanDay->setVisible(shown);
        if (!shown)
            continue;
        any = true;
        const TTimeBoxTexts texts = FRules.fnBoxTexts(row);
        FPicker->prSetTexts(row, texts.FStartHour, texts.FStartMinute, texts.FEndHour, texts.FEndMinute);
        controls.PanDay->move(0, top);
        top += controls.PanDay->height();
        // The first shown row is the one the others copy: it has no tick.
        if (controls.ImgSame) {
            controls.ImgSame->setVisible(row != first);
            controls.LbSame->setVisible(row != first);
        }
    }
    // The whole list is hidden when no row is shown.
    Pan_BreakTimeSetting_List->setVisible(any);
}

// Only the ticks are redrawn, because ticking a day does not change which rows are shown.
void TfrmBreakTimeSetting::Img_totMouseDown(int32_t row)
{
    if (row == 0)
        FRules.prTickAll();
    else
        FRules.prTickDay(row);
    prShowTicks();
}

void TfrmBreakTimeSetting::Img_AddClick()
{
    // The redraw lock is held while the rules change and the rows are restacked.
    const TRedrawLock lock(this);
    FRules.prAdd();
    prShowRows();
}

void TfrmBreakTimeSetting::Img_Delete1Click(int32_t row)
{
    const TRedrawLock lock(this);
    FRules.prDelete(row);
    prShowRows();
}

// A same toggle redraws the rows, not just the ticks, because the row's box texts can change with
// it.
void TfrmBreakTimeSetting::Img_Same2MouseDown(int32_t row)
{
    FRules.prToggleSame(row);
    prShowRows();
}

void TfrmBreakTimeSetting::prResetStep()
{
    FRules.prReset();
    prClearRows();
    prShowTicks();
    Pan_BreakTimeSetting_List->hide();
}

// A check result other than scSave shows the check's message and keeps the screen open. A failed
// send is logged, reported and closes the screen. An unreadable reply returns with the screen
// still open. Any other outcome shows saved or not saved and closes.
void TfrmBreakTimeSetting::Img_SaveClick()
{
    QString message;
    if (FRules.fnSaveCheck(message) != TBreakTimeRules::scSave) {
        prShowMessage(message);
        return;
    }
    QString reply;
    if (!FSendRequest(gUrlChgBreakeTm.fnGet(), FRules.fnSaveRequest(PatStoNo(), gBizRegNo.fnGet()), reply)) {
        prWriteLog(llFailure, fnLogText(cBreakSaveTag, cBreakSaveFailedLog));
        prShowMessage(cBreakNotSent);
        close();
        return;
    }
    const TShopSaveOutcome outcome = fnReadSaveReply(cBreakSaveTag, reply);
    if (outcome == soUnreadable)
        return;
    prShowMessage(outcome == soSaved ? cBreakSaved : cBreakNotSaved);
    close();
}
