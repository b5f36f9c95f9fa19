/*
 * Builds the nearby-delivery screen and its confirmation popup. Every click goes to FRules, and
 * then prShowView repaints all controls from FRules.View(), so the screen holds no choice state of
 * its own. Loading the shop box or saving starts a single-shot timer. The timer freezes painting,
 * resets the choices and posts the query. Its reply reaches fnResponse, which feeds it to the
 * rules and unlocks; a failed request reaches WMResponseError, which only unlocks. Saving goes
 * through FSendRequest and FShowConfirmation, and the view then reloads what the service holds.
 */
#include "uNearbyDeliveryOrder.h"

#include <QLabel>
#include <QTimer>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uMessagePopUp.h"
#include "Agent/Widgets/uPopUpScreen.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uScreenControls.h"
#include "Agent/Widgets/uShopBox.h"

namespace {

constexpr int32_t cWidth = 854;
constexpr int32_t cHeight = 720;
constexpr int32_t cButtonHeight = 80;
constexpr int32_t cChoiceWidth = 84;
constexpr int32_t cChoiceHeight = 48;
constexpr int32_t cChoiceLeft = 190;
const QString cShopListTag = QStringLiteral("uNearbyDeliveryOrder.WmResponsePatStoList");
// One entry per choice column, used for both the object name and the picture stem. For example,
// "1_5Km" gives the object "Img_1_5Km" and the stem "IMG_1_5KM".
const std::array<const char*, cNearbyChoiceCount> cDistanceNames{"1Km", "1_5Km", "2Km", "2_5Km", "3Km", "4Km", "5Km"};
const std::array<const char*, cNearbyChoiceCount> cPeriodNames{"30Min", "1Hour", "2Hour", "3Hour", "4Hour", "5Hour", "6Hour"};

// The choice's stem picture: "_ON" chosen, "_OFF" not, "_DISABLE" disabled.
void prShowChoice(TImage* image, const TNearbyChoice& choice)
{
    // The stem is stored on the image by fnChoice, so each image knows its own picture family. The
    // disabled picture was already set there as well.
    const QString stem = image->property("stem").toString();
    const QString picture = stem + (choice.FChosen ? QStringLiteral("_ON") : QStringLiteral("_OFF"));
    image->setResName(picture);
    // The pressed picture is the same as the shown one, so a press does not flash the opposite
    // state before the rules answer.
    image->setResDownName(picture);
    image->setEnabled(choice.FEnabled);
    image->setVisible(choice.FShown);
    prSetImageTag(image, choice.FChosen ? 1 : 0);
}

} // namespace

TfrmNearbyDeliveryOrderConfirm::TfrmNearbyDeliveryOrderConfirm(QWidget* owner)
    : TfrmPopUpBase(owner)
{
    setObjectName(QStringLiteral("frmNearbyDeliveryOrderConfirm"));
    pnlOKCancel->hide();
    Img_Ok = btnOK;
    Lb_Title1 = fnPlainLabel(pnlClient, 20);
    Lb_Title1->setText(QStringLiteral("가까운 배달주문 거리 설정이"));
    Lb_Title2 = fnPlainLabel(pnlClient, 20);
    Lb_Reason = fnPlainLabel(pnlClient, 16);
    Lb_Distance = fnPlainLabel(pnlClient, 16);
    Lb_Time = fnPlainLabel(pnlClient, 16);
    // Starts in the "set" layout: the set wording and a height of 302. A popup shown without a
    // later call therefore still has a full layout.
    SetScreenType(1);
}

void TfrmNearbyDeliveryOrderConfirm::SetScreenType(int32_t screenType)
{
    FScreenType = screenType;
    // Only 1 counts as set. Any other value, such as 2, switches to the "off" wording and hides
    // the three detail lines.
    const bool set = screenType == 1;
    Lb_Title2->setText(set ? QStringLiteral("완료되었습니다.") : QStringLiteral("“사용안함” 으로 설정되었습니다."));
    for (QLabel* detail : {Lb_Reason, Lb_Distance, Lb_Time})
        detail->setVisible(set);
    // Keeps the width and drops the height by 60 when the detail lines are hidden.
    setFixedSize(width(), set ? 302 : 242);
}

void TfrmNearbyDeliveryOrderConfirm::SetReason(const QString& reason)
{
    Lb_Reason->setText(fnNearbyReasonLine(reason));
}

void TfrmNearbyDeliveryOrderConfirm::SetDistance(double metres)
{
    Lb_Distance->setText(fnNearbyDistanceLine(metres));
}

void TfrmNearbyDeliveryOrderConfirm::SetTime(int32_t minutes)
{
    Lb_Time->setText(fnNearbyTimeLine(minutes));
}

void TfrmNearbyDeliveryOrderConfirm::showEvent(QShowEvent* event)
{
    TfrmPopUpBase::showEvent(event);
    // Centring waits until the popup is shown because the setters may change label texts after
    // construction. Only the visible labels are centred, so hidden details leave no gap.
    if (FScreenType == 1)
        prCentreLabels(pnlClient, {Lb_Title1, Lb_Title2, Lb_Reason, Lb_Distance, Lb_Time});
    else
        prCentreLabels(pnlClient, {Lb_Title1, Lb_Title2});
}

TfrmNearbyDeliveryOrder::TfrmNearbyDeliveryOrder(QWidget* owner)
    : TShopScreenBase(owner, QStringLiteral("frmNearbyDeliveryOrder"), QStringLiteral(" 가까운 배달주문"), QSize(cWidth, cHeight))
    , FOpenUrl(&fnOpenUrl)
{
    // The default confirmation is a local popup, so it exists only while fnShowPopUpModal runs. It
    // takes all four values from the rules' confirmation.
    FShowConfirmation = [this](const TNearbyConfirmation& confirmation) {
        TfrmNearbyDeliveryOrderConfirm confirm(this);
        confirm.SetScreenType(confirmation.FScreenType);
        confirm.SetReason(confirmation.FReason);
        confirm.SetDistance(confirmation.FDistance);
        confirm.SetTime(confirmation.FTime);
        fnShowPopUpModal(&confirm, this, true);
    };
    fnTextLabel(this, QStringLiteral("사용 여부"), QRect(30, 84, 150, cChoiceHeight), 17);
    Img_Unused = fnChoice(this, QStringLiteral("Img_Unused"), QStringLiteral("IMG_UNUSED"), QRect(cChoiceLeft, 84, 160, cChoiceHeight));
    Img_Used = fnChoice(this, QStringLiteral("Img_Used"), QStringLiteral("IMG_USED"), QRect(cChoiceLeft + 170, 84, 160, cChoiceHeight));
    // Both on/off images share one handler, and the flag tells them apart.
    connect(Img_Unused, &TImage::MouseDown, this, [this] { Img_UsedMouseDown(false); });
    connect(Img_Used, &TImage::MouseDown, this, [this] { Img_UsedMouseDown(true); });

    // Pan_Setting holds the reason, distance and period rows and the result strip. prShowView
    // hides them all together through FSettingShown.
    Pan_Setting = new QWidget(this);
    Pan_Setting->setObjectName(QStringLiteral("Pan_Setting"));
    Pan_Setting->setGeometry(0, 148, cWidth, 300);
    fnTextLabel(Pan_Setting, QStringLiteral("변경 사유"), QRect(30, 0, 150, cChoiceHeight), 17);
    Img_Reasons.at(0) = fnChoice(Pan_Setting, QStringLiteral("Img_Reason1"), QStringLiteral("IMG_ORDERS_FLOODING"),
        QRect(cChoiceLeft, 0, 160, cChoiceHeight));
    Img_Reasons.at(1) = fnChoice(Pan_Setting, QStringLiteral("Img_Reason2"), QStringLiteral("IMG_BAD_WEATHER"),
        QRect(cChoiceLeft + 170, 0, 160, cChoiceHeight));
    fnTextLabel(Pan_Setting, QStringLiteral("거리 설정"), QRect(30, 64, 150, cChoiceHeight), 17);
    fnTextLabel(Pan_Setting, QStringLiteral("시간 설정"), QRect(30, 128, 150, cChoiceHeight), 17);
    for (int32_t index = 0; index < cNearbyChoiceCount; ++index) {
        const QString distance = QString::fromLatin1(cDistanceNames.at(static_cast<size_t>(index)));
        const QString period = QString::fromLatin1(cPeriodNames.at(static_cast<size_t>(index)));
        // Columns step by 90 pixels: index 0 sits at 190 and index 6 at 730, ending at 814, inside
        // the 854-pixel width.
        const int32_t left = cChoiceLeft + index * (cChoiceWidth + 6);
        Img_Distances.at(static_cast<size_t>(index)) = fnChoice(Pan_Setting, QStringLiteral("Img_") + distance,
            QStringLiteral("IMG_") + distance.toUpper(), QRect(left, 64, cChoiceWidth, cChoiceHeight));
        Img_Periods.at(static_cast<size_t>(index)) = fnChoice(Pan_Setting, QStringLiteral("Img_") + period,
            QStringLiteral("IMG_") + period.toUpper(), QRect(left, 128, cChoiceWidth, cChoiceHeight));
        connect(Img_Distances.at(static_cast<size_t>(index)), &TImage::MouseDown, this, [this, index] { Img_DistanceMouseDown(index); });
        connect(Img_Periods.at(static_cast<size_t>(index)), &TImage::MouseDown, this, [this, index] { Img_PeriodMouseDown(index); });
    }
    // Reason images have their own count, cNearbyReasonCount, so they are wired in a separate loop
    // from the seven distance/period columns.
    for (int32_t index = 0; index < cNearbyReasonCount; ++index)
        connect(Img_Reasons.at(static_cast<size_t>(index)), &TImage::MouseDown, this, [this, index] { Img_ReasonMouseDown(index); });
    Pan_Setting_Result = new QWidget(Pan_Setting);
    Pan_Setting_Result->setObjectName(QStringLiteral("Pan_Setting_Result"));
    Pan_Setting_Result->setGeometry(30, 200, cWidth - 60, 48);
    Pan_Setting_Result->setAttribute(Qt::WA_StyledBackground);
    Pan_Setting_Result->setStyleSheet(QStringLiteral("#Pan_Setting_Result { background: #F5F5F5; }"));
    Lb_Setting_Result = fnTextLabel(Pan_Setting_Result, QString(), QRect(0, 0, cWidth - 60, 48), 16);
    Lb_Setting_Result->setObjectName(QStringLiteral("Lb_Setting_Result"));
    Lb_Setting_Result->setAlignment(Qt::AlignCenter);

    // Centred on the width, (854 - 510) / 2 = 172, and placed 100 pixels above the bottom buttons
    // at y 540. It is shown only when the browser info's auto-login flag is set.
    Img_GoBossSite = fnStemImage(this, QStringLiteral("Img_GoBossSite"), QStringLiteral("IMG_GO_BOSS_SITE"),
        QRect((cWidth - 510) / 2, cHeight - cButtonHeight - 100, 510, 80));
    Img_GoBossSite->setVisible(gBrowserInfo.fnGet().OtsAutoLoginYN);
    connect(Img_GoBossSite, &TImage::Click, this, &TfrmNearbyDeliveryOrder::Img_GoBossSiteClick);
    Img_Cancel = fnStemImage(this, QStringLiteral("Img_Cancel"), QStringLiteral("IMG_CANCELPOPUP"),
        QRect(0, cHeight - cButtonHeight, cWidth / 2, cButtonHeight));
    // The save button takes the remaining width, cWidth - cWidth / 2, so the two halves always
    // fill the row. Here each half is 427.
    Img_Save = fnStemImage(this, QStringLiteral("Img_Save"), QStringLiteral("IMG_SAVEPOPUP"),
        QRect(cWidth / 2, cHeight - cButtonHeight, cWidth - cWidth / 2, cButtonHeight));
    // Save has its own disabled picture, which appears whenever prShowView turns it off through
    // FSaveEnabled.
    Img_Save->setResDisableName(QStringLiteral("IMG_NEARBY_SAVEPOPUP_DISABLE"));
    connect(Img_Cancel, &TImage::Click, this, &TfrmNearbyDeliveryOrder::Img_CancelClick);
    connect(Img_Save, &TImage::Click, this, &TfrmNearbyDeliveryOrder::Img_SaveClick);

    // The 1 ms single-shot timer moves the query out of its caller and into the event loop.
    // Starting it again before it fires restarts it, so a burst of starts gives one query.
    tmDeliveryDistanceInfo = new QTimer(this);
    tmDeliveryDistanceInfo->setSingleShot(true);
    tmDeliveryDistanceInfo->setInterval(1);
    connect(tmDeliveryDistanceInfo, &QTimer::timeout, this, &TfrmNearbyDeliveryOrder::tmDeliveryDistanceInfoTimer);

    TShopBoxOptions box;
    box.FPlace = QRect(564, 24, 260, 40);
    box.FListHeight = 183;
    box.FScrollStem = QStringLiteral("IMG_SCROLL");
    box.FScrollDisabledAtStart = true;
    // The shop box's load callback only starts the timer, so every shop load goes through the same
    // reset-and-query path.
    box.FLoad = [this] { tmDeliveryDistanceInfo->start(); };
    prStartShops(std::move(box), cShopListTag, this);
    // Nothing can be chosen before the first query has answered.
    FRules.prResetChoices();
    prShowView();
}

TImage* TfrmNearbyDeliveryOrder::fnChoice(QWidget* parent, const QString& name, const QString& stem, const QRect& place)
{
    TImage* image = fnFixedImage(parent, name, stem + QStringLiteral("_OFF"), place);
    image->setResDisableName(stem + QStringLiteral("_DISABLE"));
    image->setProperty("stem", stem);
    image->setCursor(Qt::PointingHandCursor);
    return image;
}

void TfrmNearbyDeliveryOrder::tmDeliveryDistanceInfoTimer()
{
    // Painting is frozen once per wait; FWindowLocked stops a second freeze, and prUnlock lifts
    // it. The reset and the progress display therefore do not flicker.
    if (!FWindowLocked) {
        setUpdatesEnabled(false);
        FWindowLocked = true;
    }
    // The previous values are cleared so nothing stale can be chosen or saved while the new shop's
    // reply is pending.
    FRules.prResetChoices();
    prShowView();
    // The request is posted from ShowProgress's callback. Its answer comes back as
    // WM_RESPONSEDELIVERYDISTANCEINFO in fnResponse, and a failure goes to WMResponseError.
    ShowProgress(true, [this] {
        prPostRequest(TNearbyDeliveryRules::fnQueryRequest(PatStoNo()), gUrlRequestDeliveryDistanceInfoForPca.fnGet(),
            WM_RESPONSEDELIVERYDISTANCEINFO);
    });
}

bool TfrmNearbyDeliveryOrder::fnResponse(int msg, const QString& reply)
{
    // Other messages return false so they are left to other handlers.
    if (msg != WM_RESPONSEDELIVERYDISTANCEINFO)
        return false;
    // The view is repainted only when the rules accept the reply. The progress display and the
    // lock end either way.
    if (FRules.SetDeliveryDistanceInfo(reply))
        prShowView();
    ShowProgress(false);
    prUnlock();
    return true;
}

void TfrmNearbyDeliveryOrder::WMResponseError(int failedMsg)
{
    // Any failed request ends the wait and restores painting. The choices stay reset, so nothing
    // can be chosen until a query succeeds.
    Q_UNUSED(failedMsg);
    ShowProgress(false);
    prUnlock();
}

void TfrmNearbyDeliveryOrder::prUnlock()
{
    // A no-op when nothing is locked, so both the reply path and the error path may call it.
    if (!FWindowLocked)
        return;
    FWindowLocked = false;
    setUpdatesEnabled(true);
    // Painting was off during the wait, so an explicit repaint shows the final state.
    update();
}

void TfrmNearbyDeliveryOrder::prShowView()
{
    const TNearbyView& view = FRules.View();
    prShowChoice(Img_Unused, view.FUnused);
    prShowChoice(Img_Used, view.FUsed);
    for (size_t index = 0; index < Img_Reasons.size(); ++index)
        prShowChoice(Img_Reasons.at(index), view.FReasons.at(index));
    // Distances and periods share one loop because both arrays have cNearbyChoiceCount entries.
    for (size_t index = 0; index < Img_Distances.size(); ++index) {
        prShowChoice(Img_Distances.at(index), view.FDistances.at(index));
        prShowChoice(Img_Periods.at(index), view.FPeriods.at(index));
    }
    Pan_Setting->setVisible(view.FSettingShown);
    Pan_Setting_Result->setVisible(view.FResultShown);
    Lb_Setting_Result->setText(view.FResult);
    Img_Save->setEnabled(view.FSaveEnabled);
}

void TfrmNearbyDeliveryOrder::Img_UsedMouseDown(bool used)
{
    // The rules decide what each choice enables or clears, and the repaint then shows their
    // result.
    if (used)
        FRules.Img_UsedClick();
    else
        FRules.Img_UnusedClick();
    prShowView();
}

void TfrmNearbyDeliveryOrder::Img_ReasonMouseDown(int32_t index)
{
    FRules.prChooseReason(index);
    prShowView();
}

void TfrmNearbyDeliveryOrder::Img_DistanceMouseDown(int32_t index)
{
    FRules.prChooseDistance(index);
    prShowView();
}

void TfrmNearbyDeliveryOrder::Img_PeriodMouseDown(int32_t index)
{
    FRules.prChoosePeriod(index);
    prShowView();
}

void TfrmNearbyDeliveryOrder::Img_SaveClick()
{
    QString message;
    // The rules build and send the request through FSendRequest. On failure they fill message,
    // which the error popup then shows as its detail.
    if (FRules.SaveDeliveryDistanceInfo(PatStoNo(), gBizRegNo.fnGet(), FSendRequest, message)) {
        prShowView();
        // The confirmation is shown only after the view has been repainted with the saved state.
        // With no handler set, the save is silent.
        if (FShowConfirmation)
            FShowConfirmation(FRules.fnConfirmation());
    } else {
        fnShowMessagePopUp(this, QStringLiteral("가까운 배달주문 거리 설정이 저장되지 않았습니다."), message, false, 0, true);
    }
    // What the service now holds is shown again.
    tmDeliveryDistanceInfo->start();
}

void TfrmNearbyDeliveryOrder::Img_CancelClick()
{
    close();
}

// Does nothing when FOpenUrl is empty. The address is built from the owner-site home, the access
// token and the shop number.
void TfrmNearbyDeliveryOrder::Img_GoBossSiteClick()
{
    // The address carries the access token: it is opened, never logged.
    if (FOpenUrl)
        FOpenUrl(fnNearbyOwnerSiteUrl(gBossSiteUrlHomeN.fnGet(), gAccessToken.fnGet(), PatStoNo()));
}
