/*
 * Provides a dialog that edits preparation minutes in two sections: delivery, with cook and
 * delivery minutes for normal and busy, and cook-only. Each minute row is a TMinuteRow that points
 * at a member field and at its block partner, so that steps respect a sum limit; blocks sum their
 * rows for display. The dialog opens read-only with the values from gGlobalList. A 1 ms
 * single-shot timer then shows the spinner, whose callback posts the server request, and the reply
 * arrives as a custom event that is read and redisplayed as editable. Plus and minus presses
 * change the fields and redraw; saving sends both structures and ends the dialog with mrOk or
 * mrAbort.
 */
#include "uCookNDeliTimeSettingVer2.h"

#include <QDialog>
#include <QLabel>

#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Widgets/uModalResult.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uRedrawLock.h"
#include "Agent/Widgets/uRolling.h"
#include "Agent/Widgets/uScreenControls.h"
#include "Agent/Server/uRequestHttpThread.h"

namespace {

// The client is 640 by 720; the bottom 80 px hold the cancel and save buttons.
constexpr int cClientWidth = 640;
constexpr int cClientHeight = 720;
constexpr int cBottomHeight = 80;
constexpr int cHeaderX = 20;
constexpr int cHeaderWidth = 100;
constexpr int cBlockX = 130;
constexpr int cBlockWidth = 490;
constexpr int cMinuteWidth = 190;
constexpr int cSectionHead = 44;

// Tag used for every log line this dialog writes about the prepare-time request.
const QString cTag = QStringLiteral("uCookNDeliTimeSettingVer2.SetOrderPrepareTimeInfo");

// Picture stem for normal or busy controls; callers append suffixes such as "_MINUS_OFF".
QString fnStem(bool ANormal)
{
    return ANormal ? QStringLiteral("IMG_NORMAL_TIME") : QStringLiteral("IMG_BUSY_TIME");
}

} // namespace

TfrmCookNDeliTimeSettingVer2::TfrmCookNDeliTimeSettingVer2(QWidget* AOwner)
    : TfrmOrderPopupBase(AOwner, cClientWidth, cClientHeight)
    , FPostRequest(&prPostRequestHttp)
{
    setObjectName(QStringLiteral("frmCookNDeliTimeSettingVer2"));
    QLabel* title = fnLabel(this, "Lb_Title", QStringLiteral("조리, 배달 시간 설정"), 22, true);
    title->setGeometry(1, 20, cClientWidth, 34);
    title->setAlignment(Qt::AlignCenter);

    struct TSection
    {
        QString FCaption;
        int FTop;
        int FRowHeight;
    };
    // The delivery section starts at 60 with 90-high rows; the cook section starts at 290 with
    // 70-high rows.
    const TSection sections[] = {{QStringLiteral(" 배달/로봇 배달"), 60, 90},
                                 {QStringLiteral("Poka배달/포장/매장"), 290, 70}};
    for (int section = 0; section < 2; ++section) {
        const TSection& place = sections[section];
        fnTextLabel(this, place.FCaption, QRect(cHeaderX, place.FTop, 300, 24), 16);
        fnTextLabel(this, QStringLiteral("주문상태"), QRect(cHeaderX, place.FTop + 22, cHeaderWidth, 20), 13)
            ->setAlignment(Qt::AlignCenter);
        // Rows start 44 below the section top, busy one row height below normal. For example,
        // delivery normal is at 104 and delivery busy at 194.
        const int top = place.FTop + cSectionHead;
        Img_Normal[section] = fnFixedImage(this, QStringLiteral("Img_Normal%1").arg(section), QStringLiteral("IMG_NORMAL_TIME_OFF"),
                                           QRect(cHeaderX, top, cHeaderWidth, place.FRowHeight - 6));
        Img_Busy[section] = fnFixedImage(this, QStringLiteral("Img_Busy%1").arg(section), QStringLiteral("IMG_BUSY_TIME_OFF"),
                                         QRect(cHeaderX, top + place.FRowHeight, cHeaderWidth, place.FRowHeight - 6));
    }
    const int delvTop = sections[0].FTop + cSectionHead;
    const int delvRow = sections[0].FRowHeight;
    const int cookTop = sections[1].FTop + cSectionHead;
    const int cookRow = sections[1].FRowHeight;
    // Each block is 6 px shorter than its row as spacing: 90 becomes 84 and 70 becomes 64.
    const auto place = [](int top, int height) { return QRect(cBlockX, top, cBlockWidth, height - 6); };
    // Push order fixes the indexes used below: blocks 0 to 3 are DelvNormal, DelvBusy, CookNormal
    // and CookBusy. FRows 0 and 1 are delivery normal cook and delivery, 2 and 3 are the busy
    // pair, 4 is cook normal and 5 is cook busy.
    FBlocks.push_back(fnBuildBlock(QStringLiteral("DelvNormal"), place(delvTop, delvRow), true,
                                   {{QStringLiteral("조리"), &FDelvNormalCookTime},
                                    {QStringLiteral("배달"), &FDelvNormalDeliveryTime}},
                                   cNormalSumLimit));
    FBlocks.push_back(fnBuildBlock(QStringLiteral("DelvBusy"), place(delvTop + delvRow, delvRow), false,
                                   {{QStringLiteral("조리"), &FDelvBusyCookTime},
                                    {QStringLiteral("배달"), &FDelvBusyDeliveryTime}},
                                   cBusySumLimit));
    FBlocks.push_back(fnBuildBlock(QStringLiteral("CookNormal"), place(cookTop, cookRow), true,
                                   {{QStringLiteral("조리"), &FCookNormalCookTime}}, cNormalCookLimit));
    FBlocks.push_back(fnBuildBlock(QStringLiteral("CookBusy"), place(cookTop + cookRow, cookRow), false,
                                   {{QStringLiteral("조리"), &FCookBusyCookTime}}, cBusyCookLimit));
    // These indexes rely on the push order above; reordering the blocks would cross the labels.
    Lb_DelvNormalCookTime = FRows[0].FLabel;
    Lb_DelvNormalDeliveryTime = FRows[1].FLabel;
    Lb_DelvBusyCookTime = FRows[2].FLabel;
    Lb_DelvBusyDeliveryTime = FRows[3].FLabel;
    Lb_CookNormalCookTime = FRows[4].FLabel;
    Lb_CookBusyCookTime = FRows[5].FLabel;
    Lb_DelvNormalTime = FBlocks[0].FSum;
    Lb_DelvBusyTime = FBlocks[1].FSum;
    Lb_CookNormalTime = FBlocks[2].FSum;
    Lb_CookBusyTime = FBlocks[3].FSum;

    // The notes as the preparation-time dialogs write theirs: the quoted
    // intensities accented, the minutes joined to "까지".
    const QString normal = QStringLiteral("“보통”");
    const QString busy = QStringLiteral(" “바쁨”");
    const QList<QList<TTextPart>> notes{
        {{QStringLiteral("※  배달/로봇 배달 (조리 + 배달 시간)")}},
        {{normal, true}, {QStringLiteral(" 조리 + 배달 시간은 60분까지,")}, {busy, true},
         {QStringLiteral(" 조리 + 배달 시간은 90분까지 설정 가능합니다.")}},
        {{QStringLiteral("※  Poka배달/포장/매장 (조리시간)")}},
        {{normal, true}, {QStringLiteral(" 조리 시간은 30분까지,")}, {busy, true},
         {QStringLiteral(" 조리 시간은 60분까지 설정 가능합니다.")}},
        {{QStringLiteral("※ Poka배달은 설정하신 조리 시간을 기반으로 Pokani가 배달예정시간을 고객님께 안내드립니다.")}},
        {{QStringLiteral("※ 매일 오전 05시 이후 첫 로그인 시 주문상태 값이")}, {QLatin1Char(' ') + normal, true},
         {QStringLiteral("으로 변경됩니다.")}},
        {{QStringLiteral("사장님께서 설정한 시간은 유지됩니다.")}}};
    // Notes start 4 px below the cook busy row, at 334 + 140 + 4 = 478, each 19 px lower; the
    // seventh sits at 592.
    int noteTop = cookTop + 2 * cookRow + 4;
    for (const QList<TTextPart>& note : notes) {
        fnTextLine(this, note, QPoint(cHeaderX, noteTop), 13);
        noteTop += 19;
    }

    // Buttons start at 720 - 80 + 1 = 641, and each takes half the width, 320 px.
    const int bottom = cClientHeight - cBottomHeight + 1;
    Img_Cancel = fnStemImage(this, QStringLiteral("Img_Cancel"), QStringLiteral("IMG_COOK_AND_DELIVERY_CANCEL"),
                             QRect(1, bottom, cClientWidth / 2, cBottomHeight));
    Img_Save = fnStemImage(this, QStringLiteral("Img_Save"), QStringLiteral("IMG_COOK_AND_DELIVERY_SAVE"),
                           QRect(1 + cClientWidth / 2, bottom, cClientWidth / 2, cBottomHeight));
    // Cancel ends the dialog with mrCancel and nothing saved.
    connect(Img_Cancel, &TImage::Click, this, [this] { done(mrCancel); });
    connect(Img_Save, &TImage::Click, this, &TfrmCookNDeliTimeSettingVer2::Img_SaveClick);

    // Both timers fire once, 1 ms after start, so their work runs from the event loop rather than
    // inside the caller.
    for (QTimer* timer : {&tmRefreshInit, &tmRefreshCookDeliveryTime}) {
        timer->setSingleShot(true);
        timer->setInterval(1);
    }
    tmRefreshInit.setObjectName(QStringLiteral("tmRefreshInit"));
    tmRefreshCookDeliveryTime.setObjectName(QStringLiteral("tmRefreshCookDeliveryTime"));
    connect(&tmRefreshInit, &QTimer::timeout, this, [this] { ShowPnlProgressMessage(true); });
    connect(&tmRefreshCookDeliveryTime, &QTimer::timeout, this, [this] { prRefreshDisplay(true); });
    // The first display is read-only, with the values cached in gGlobalList.
    prRefreshDisplay(false);
    tmRefreshInit.start();
}

// Acts only when the given dialog is this screen; it restarts the refresh timer, which redisplays
// as editable.
void TfrmCookNDeliTimeSettingVer2::prRefreshOpen(QDialog& AScreen)
{
    if (auto* screen = qobject_cast<TfrmCookNDeliTimeSettingVer2*>(&AScreen))
        screen->tmRefreshCookDeliveryTime.start();
}

// In each minute group, x is i * 190; the caption sits at x + 6, minus at x + 42, value at x + 82,
// plus at x + 126 and "분" at x + 166. The sum sits at 380. middle centres the 40-high controls: an
// 84 block gives 22 and a 64 block gives 12.
TfrmCookNDeliTimeSettingVer2::TBlock TfrmCookNDeliTimeSettingVer2::fnBuildBlock(
    const QString& AName, const QRect& APlace, bool ANormal, const std::vector<std::pair<QString, int8_t*>>& AMinutes,
    const TMinuteLimit& ALimit)
{
    TBlock block;
    block.FPanel = fnPanel(APlace);
    block.FPanel->setObjectName(QStringLiteral("Pan_") + AName);
    const int middle = (APlace.height() - 40) / 2;
    const QString stem = fnStem(ANormal);
    for (size_t i = 0; i < AMinutes.size(); ++i) {
        const auto& [caption, field] = AMinutes[i];
        const int x = int(i) * cMinuteWidth;
        // The object-name suffix is "Delivery" for the "배달" caption and "Cook" for any other.
        const QString name = AName + (caption == QLatin1String("배달") ? QStringLiteral("Delivery") : QStringLiteral("Cook"));
        fnTextLabel(block.FPanel, caption, QRect(x + 6, middle, 36, 40), 15);
        TImage* minus = fnFixedImage(block.FPanel, QStringLiteral("Img_%1_Minus").arg(name), stem + QStringLiteral("_MINUS_OFF"),
                                     QRect(x + 42, middle, 40, 40));
        QLabel* label = fnTextLabel(block.FPanel, QString(), QRect(x + 82, middle, 44, 40), 20);
        label->setObjectName(QStringLiteral("Lb_%1Time").arg(name));
        label->setAlignment(Qt::AlignCenter);
        TImage* plus = fnFixedImage(block.FPanel, QStringLiteral("Img_%1_Plus").arg(name), stem + QStringLiteral("_PLUS_OFF"),
                                    QRect(x + 126, middle, 40, 40));
        fnTextLabel(block.FPanel, QStringLiteral("분"), QRect(x + 166, middle, 20, 40), 13);
        // With two minutes, each row's partner is the other one (index 1 - i); a single-minute row
        // has no partner.
        int8_t* other = AMinutes.size() > 1 ? AMinutes[1 - i].second : nullptr;
        // FRows can reallocate as it grows, so handlers capture the row's index rather than a
        // pointer.
        FRows.push_back({label, field, other, minus, plus, ANormal, ALimit});
        const size_t index = FRows.size() - 1;
        block.FRows.push_back(index);
        for (bool up : {false, true}) {
            TImage* button = up ? plus : minus;
            connect(button, &TImage::MouseDown, this, [this, index, up] { Img_DelvNormalCook_MinusMouseDown(index, up); });
            connect(button, &TImage::MouseUp, this, [this, index, up] { Img_DelvNormalCook_MinusMouseUp(index, up); });
        }
    }
    block.FCaption = fnTextLabel(block.FPanel, QStringLiteral("고객 알림 시간"), QRect(2 * cMinuteWidth, middle - 14, 110, 20), 12);
    block.FCaption->setAlignment(Qt::AlignCenter);
    block.FSum = fnTextLabel(block.FPanel, QString(), QRect(2 * cMinuteWidth, middle + 8, 110, 36), 26);
    block.FSum->setObjectName(QStringLiteral("Lb_%1Time").arg(AName));
    block.FSum->setAlignment(Qt::AlignCenter);
    return block;
}

// Linear search over the rows; returns null when the label is not a minute label.
TImage* TfrmCookNDeliTimeSettingVer2::fnStepButton(const QLabel* ALabel, bool APlus) const
{
    for (const TMinuteRow& row : FRows)
        if (row.FLabel == ALabel)
            return APlus ? row.FPlus : row.FMinus;
    return nullptr;
}

// Fields are reloaded only when gGlobalList exists; otherwise the current values stay. Read-only
// mode disables the controls and shows the AUTOSWITCH ON pictures; editing mode shows the stem's
// OFF pictures.
void TfrmCookNDeliTimeSettingVer2::prRefreshDisplay(bool AEditing)
{
    const TRedrawLock lock(this);
    FEditing = AEditing;
    if (gGlobalList) {
        const TCookDeliveryTime delivery = gGlobalList->CookDeliveryTime();
        const TCookTime cook = gGlobalList->CookTime();
        FDelvWorkIntensity = delivery.WorkIntensity;
        FDelvNormalCookTime = delivery.NormalCookTime;
        FDelvNormalDeliveryTime = delivery.NormalDeliveryTime;
        FDelvBusyCookTime = delivery.BusyCookTime;
        FDelvBusyDeliveryTime = delivery.BusyDeliveryTime;
        FCookWorkIntensity = cook.WorkIntensity;
        FCookNormalCookTime = cook.NormalCookTime;
        FCookBusyCookTime = cook.BusyCookTime;
    }
    for (const TMinuteRow& row : FRows) {
        row.FMinus->setEnabled(AEditing);
        row.FPlus->setEnabled(AEditing);
        row.FLabel->setEnabled(AEditing);
        const QString stem = fnStem(row.FNormal);
        row.FMinus->setResName(AEditing ? stem + QStringLiteral("_MINUS_OFF") : QStringLiteral("IMG_AUTOSWITCH_MINUS_ON"));
        row.FPlus->setResName(AEditing ? stem + QStringLiteral("_PLUS_OFF") : QStringLiteral("IMG_AUTOSWITCH_PLUS_ON"));
    }
    for (const TBlock& block : FBlocks) {
        block.FSum->setEnabled(AEditing);
        block.FCaption->setEnabled(AEditing);
    }
    for (int section = 0; section < 2; ++section) {
        Img_Normal[section]->setResName(AEditing ? QStringLiteral("IMG_NORMAL_TIME_ON") : QStringLiteral("IMG_NORMAL_TIME_OFF"));
        Img_Busy[section]->setResName(AEditing ? QStringLiteral("IMG_BUSY_TIME_ON") : QStringLiteral("IMG_BUSY_TIME_OFF"));
    }
    prShowMinutes();
}

// Each block's sum adds its rows' fields; for example, cook 20 plus delivery 30 shows 50.
void TfrmCookNDeliTimeSettingVer2::prShowMinutes()
{
    for (const TMinuteRow& row : FRows)
        row.FLabel->setText(QString::number(*row.FField));
    for (const TBlock& block : FBlocks) {
        int32_t sum = 0;
        for (size_t index : block.FRows)
            sum += *FRows[index].FField;
        block.FSum->setText(QString::number(sum));
    }
}

void TfrmCookNDeliTimeSettingVer2::ShowPnlProgressMessage(bool AShow)
{
    // Stopping the init timer keeps a pending timeout from showing the spinner again after this
    // call.
    tmRefreshInit.stop();
    if (AShow)
        prShowRolling(true, fnSpinnerOwner(this), [this] { prStartLoad(); });
    else
        prShowRolling(false, fnSpinnerOwner(this));
}

// If the request is not accepted, no reply will arrive, so the failure is logged and the error
// path hides the spinner.
void TfrmCookNDeliTimeSettingVer2::prStartLoad()
{
    if (fnPostScreenRequest(FPostRequest, gUrlRequestOrderPrepareTimeInfo.fnGet(), fnOrderPrepareTimeInfoRequest(),
                            WM_RESPONSEORDERPREPARETIMEINFO, FReceiver.fnHandle()))
        return;
    // No reply would ever come, and the spinner would hold the screen.
    prWriteLog(llFailure, fnLogText(cTag, QStringLiteral("요청 스레드가 요청을 받지 않았습니다.")));
    WMResponseError();
}

void TfrmCookNDeliTimeSettingVer2::SetOrderPrepareTimeInfo(const QString& AReply)
{
    prWriteLog(llNone, fnLogText(cTag, AReply + QLatin1Char(' ')));
    // The display switches to editing only when the reply reads as pioLoaded; the spinner is
    // hidden in every case.
    if (fnReadOrderPrepareTimeInfo(cTag, AReply) == pioLoaded)
        prRefreshDisplay(true);
    ShowPnlProgressMessage(false);
}

void TfrmCookNDeliTimeSettingVer2::WMResponseError()
{
    ShowPnlProgressMessage(false);
}

// The new value starts from the number shown in the label, not from the field, and is stepped with
// the row's limit and its partner's minutes (0 when there is none). Both labels and sums are then
// redrawn.
void TfrmCookNDeliTimeSettingVer2::Img_DelvNormalCook_MinusMouseDown(size_t ARow, bool APlus)
{
    const TMinuteRow& row = FRows[ARow];
    (APlus ? row.FPlus : row.FMinus)
        ->setResName(APlus ? QStringLiteral("IMG_AUTOSWITCH_PLUS_ON") : QStringLiteral("IMG_AUTOSWITCH_MINUS_ON"));
    *row.FField = fnStepMinutes(fnLabelMinutes(row.FLabel->text()), APlus, row.FLimit, row.FOther ? *row.FOther : 0);
    prShowMinutes();
}

// On release, the button returns to its normal or busy OFF picture.
void TfrmCookNDeliTimeSettingVer2::Img_DelvNormalCook_MinusMouseUp(size_t ARow, bool APlus)
{
    const TMinuteRow& row = FRows[ARow];
    (APlus ? row.FPlus : row.FMinus)
        ->setResName(fnStem(row.FNormal) + (APlus ? QStringLiteral("_PLUS_OFF") : QStringLiteral("_MINUS_OFF")));
}

void TfrmCookNDeliTimeSettingVer2::Img_SaveClick()
{
    // Both the delivery and the cook structures are sent together, with the work intensities as
    // loaded.
    const bool saved = fnSavePrepareTimes(
        TCookDeliveryTime{FDelvWorkIntensity, FDelvNormalCookTime, FDelvNormalDeliveryTime, FDelvBusyCookTime,
                          FDelvBusyDeliveryTime},
        TCookTime{FCookWorkIntensity, FCookNormalCookTime, FCookBusyCookTime});
    done(saved ? mrOk : mrAbort);
}

// An error event hides the spinner. A prepare-time event is read with an empty string when it
// carries no payload. Every other event goes to the base class.
bool TfrmCookNDeliTimeSettingVer2::event(QEvent* AEvent)
{
    const int type = int(AEvent->type());
    if (type == WM_RESPONSEERROR) {
        WMResponseError();
        return true;
    }
    if (type != WM_RESPONSEORDERPREPARETIMEINFO)
        return TfrmOrderPopupBase::event(AEvent);
    const QString* reply = static_cast<TMessageEvent*>(AEvent)->fnPayload<QString>();
    SetOrderPrepareTimeInfo(reply ? *reply : QString());
    return true;
}
