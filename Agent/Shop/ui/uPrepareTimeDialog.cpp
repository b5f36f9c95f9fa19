/*
 * Builds and runs the preparation-time dialog, laid out as three columns: NORMAL, BUSY and PAUSE.
 * Each column has a big picture button over a panel, and a Cancel and Change bar sits at the
 * bottom. The constructor builds the widgets, loads the store's minutes from gGlobalList and shows
 * them. When the program shows the dialog, it selects the stored intensity and starts a one-shot
 * timer. That timer shows a spinner and posts the status-list request, whose reply or error comes
 * back as a custom event and reselects, enables or disables PAUSE and releases the spinner. Every
 * selection goes through Img_NormalTimeMouseDown, which resets all columns and then lights one;
 * Change saves and ends the dialog.
 */
#include "uPrepareTimeDialog.h"

#include <QLabel>
#include <QShowEvent>

#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uModalResult.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uRolling.h"
#include "Agent/Widgets/uScreenControls.h"
#include "Agent/Order/uOrder.h"
#include "Agent/Server/uRequestHttpThread.h"
#include "Agent/Server/uServiceApi.h"
#include "Agent/Server/uServiceReply.h"
#include "Agent/Shop/uBizStatus.h"

namespace {

constexpr int cClientWidth = 600;
constexpr int cClientHeight = 640;
// With 180-pixel columns, 10-pixel gaps and a start at x 15, the column lefts are 15, 205 and 395,
// so the last column ends at 575 inside the 600-pixel form.
constexpr int cColumnWidth = 180;
constexpr int cColumnGap = 10;
constexpr int cColumnLeft = 15;
constexpr int cButtonTop = 110;
constexpr int cButtonHeight = 110;
constexpr int cPanelTop = 230;
constexpr int cPanelHeight = 170;
// The bottom bar starts at 640 - 80 = 560.
constexpr int cBottomHeight = 80;

const QString cWhite = QStringLiteral("#FFFFFF");
// "%1" takes the length in minutes, so 30 gives the stem IMG_PAUSE_TIME_30MIN; fnOff and fnOn then
// add the rest or lit suffix.
const QString cPauseNameFormat = QStringLiteral("IMG_PAUSE_TIME_%1MIN");

// Picture names come in pairs: the stem with "_OFF" is the rest picture and the stem with "_ON" is
// the lit one.
QString fnOff(const QString& AStem)
{
    return AStem + QStringLiteral("_OFF");
}

QString fnOn(const QString& AStem)
{
    return AStem + QStringLiteral("_ON");
}

// Replaces the panel's whole style sheet, so any earlier tint is dropped.
void prPaint(QWidget* APanel, const QString& AColour)
{
    APanel->setStyleSheet(QStringLiteral("background: %1;").arg(AColour));
}

// The figure drawn over a big button: the button takes the presses.
QLabel* fnFigure(QWidget* AParent, const QRect& APlace)
{
    QLabel* label = fnTextLabel(AParent, QString(), APlace, 34);
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

// Only the rest picture is set here; Cancel and Change get a pressed picture afterwards through
// setResDownName.
TImage* fnPictureButton(QWidget* AParent, const char* AName, const QRect& APlace, const QString& AResName)
{
    auto* button = new TImage(AParent);
    button->setObjectName(QString::fromLatin1(AName));
    button->setGeometry(APlace);
    button->setCursor(Qt::PointingHandCursor);
    button->setResName(AResName);
    return button;
}

QString fnNumber(int32_t AValue)
{
    return QString::number(AValue);
}

void prSetEnabled(std::initializer_list<QWidget*> AControls, bool AEnabled)
{
    for (QWidget* control : AControls)
        control->setEnabled(AEnabled);
}

} // namespace

TPrepareTimeDialog::TPrepareTimeDialog(QWidget* AOwner, const TPrepareTimeDialogKind& AKind)
    : TfrmOrderPopupBase(AOwner, cClientWidth, cClientHeight)
    , FPostRequest(&prPostRequestHttp)
    , FKind(AKind)
    , FOrder(std::make_unique<TOrder>())
{
    setObjectName(QString::fromLatin1(AKind.FName));
    // Dialogs without delivery minutes start the busy delivery value at 30 instead of the member
    // default of 25; prLoadStoreTimes never touches it for them.
    if (!FKind.FDelivery)
        FBusyDeliveryTime = 30;
    // Both timers are single-shot with a 1 ms interval, so start() works as a call deferred to the
    // event loop; starting again before the timeout restarts the timer, so the call still runs
    // once.
    for (QTimer* timer : {&tmBizStatList, &FRefreshTimer}) {
        timer->setSingleShot(true);
        timer->setInterval(1);
    }
    tmBizStatList.setObjectName(QStringLiteral("tmBizStatList"));
    FRefreshTimer.setObjectName(QString::fromLatin1(AKind.FRefreshTimerName));
    connect(&tmBizStatList, &QTimer::timeout, this, [this] { ShowPnlProgressMessage(true); });
    connect(&FRefreshTimer, &QTimer::timeout, this, &TPrepareTimeDialog::tmRefreshTimer);
    // The widgets must exist first: prBuild fills FRows and the labels that prShowMinutes writes,
    // and its pause panel calls prDisablePause on the new controls.
    prBuild();
    prLoadStoreTimes();
    prShowMinutes();
}

TPrepareTimeDialog::~TPrepareTimeDialog() = default;

void TPrepareTimeDialog::SetOrder(const TOrder& AOrder)
{
    // Copied into the owned order: FPatstoNo is read when a status reply arrives, and FPatstoNm
    // when the display resets.
    FOrder->CopyFull(AOrder);
}

QString TPrepareTimeDialog::PatstoBizStatCd() const
{
    // Empty until a status reply has produced a record.
    return FShopSaleInfo ? FShopSaleInfo->PatstoBizStatCd : QString();
}

void TPrepareTimeDialog::prBuild()
{
    Lb_Title = fnLabel(this, "Lb_Title", FKind.FTitle, 22, true);
    Lb_Title->setGeometry(1, 24, cClientWidth, 34);
    Lb_Title->setAlignment(Qt::AlignCenter);
    // Optional note lines under the title, 20 pixels apart from y 62.
    int noteTop = 62;
    for (const QString& line : FKind.FNote) {
        QLabel* note = fnTextLabel(this, line, QRect(1, noteTop, cClientWidth, 20), 13);
        note->setAlignment(Qt::AlignCenter);
        noteTop += 20;
    }
    const int x[] = {cColumnLeft, cColumnLeft + cColumnWidth + cColumnGap,
                     cColumnLeft + 2 * (cColumnWidth + cColumnGap)};
    const auto buttonPlace = [&](int column) { return QRect(x[column], cButtonTop, cColumnWidth, cButtonHeight); };
    Img_NormalTime = fnPictureButton(this, "Img_NormalTime", buttonPlace(0), QStringLiteral("IMG_NORMAL_TIME_OFF"));
    Img_BusyTime = fnPictureButton(this, "Img_BusyTime", buttonPlace(1), QStringLiteral("IMG_BUSY_TIME_OFF"));
    Img_PauseTime = fnPictureButton(this, "Img_PauseTime", buttonPlace(2), QStringLiteral("IMG_PAUSE_TIME_OFF"));
    // The figure covers the lower 70 of the button's 110 pixels.
    Lb_NormalTime = fnFigure(this, buttonPlace(0).adjusted(0, 40, 0, 0));
    Lb_NormalTime->setObjectName(QStringLiteral("Lb_NormalTime"));
    Lb_BusyTime = fnFigure(this, buttonPlace(1).adjusted(0, 40, 0, 0));
    Lb_BusyTime->setObjectName(QStringLiteral("Lb_BusyTime"));
    // All three big buttons take the same path, and the sender decides which column lights.
    for (TImage* button : {Img_NormalTime, Img_BusyTime, Img_PauseTime})
        connect(button, &TImage::MouseDown, this, [this, button] { Img_NormalTimeMouseDown(button); });
    // PAUSE stays disabled until a status reply reports the shop as pausable.
    Img_PauseTime->setEnabled(false);

    Pan_Normal = fnBuildIntensityPanel(true, x[0]);
    Pan_Busy = fnBuildIntensityPanel(false, x[1]);
    prBuildPausePanel(x[2]);

    Lb_NormalLimit = fnTextLabel(this, FKind.FNormalLimitNote, QRect(cColumnLeft, 410, cClientWidth - 30, 20), 13);
    Lb_BusyLimit = fnTextLabel(this, FKind.FBusyLimitNote, QRect(cColumnLeft, 432, cClientWidth - 30, 20), 13);
    // One sentence in three labels, the accented word in the middle.
    fnTextLine(this,
               {{QStringLiteral("※ 매일 오전 05시 이후 첫 로그인시")}, {QStringLiteral(" “보통”"), true},
                {QStringLiteral("으로 변경됩니다.")}},
               QPoint(cColumnLeft, 466), 13);

    const int bottom = cClientHeight - cBottomHeight;
    // Cancel takes x 1 to 301 and Change starts at 301; both are 80 pixels tall at y 561.
    Img_Cancel = fnPictureButton(this, "Img_Cancel", QRect(1, bottom + 1, cClientWidth / 2, cBottomHeight),
                                 QStringLiteral("IMG_AUTOSWITCH_CANCEL_OFF"));
    Img_Cancel->setResDownName(QStringLiteral("IMG_AUTOSWITCH_CANCEL_ON"));
    Img_Change = fnPictureButton(this, "Img_Change",
                                 QRect(1 + cClientWidth / 2, bottom + 1, cClientWidth / 2, cBottomHeight),
                                 QStringLiteral("IMG_AUTOSWITCH_CHANGE_OFF"));
    Img_Change->setResDownName(QStringLiteral("IMG_AUTOSWITCH_CHANGE_ON"));
    // Cancel ends the dialog without saving anything.
    connect(Img_Cancel, &TImage::Click, this, [this] { done(mrCancel); });
    connect(Img_Change, &TImage::Click, this, &TPrepareTimeDialog::Img_ChangeClick);
}

QWidget* TPrepareTimeDialog::fnBuildIntensityPanel(bool ANormal, int32_t AX)
{
    // A row goes in for cook minutes, and another for delivery minutes when the kind has them.
    // Each row holds a caption, minus button, value label, plus button and unit at x 6, 42, 82,
    // 122 and 162, with rows 60 pixels apart from y 24.
    QWidget* panel = fnPanel(QRect(AX, cPanelTop, cColumnWidth, cPanelHeight));
    const QString intensity = ANormal ? QStringLiteral("Normal") : QStringLiteral("Busy");
    panel->setObjectName(QStringLiteral("Pan_") + intensity);
    const QString stem = ANormal ? QStringLiteral("IMG_NORMAL_TIME") : QStringLiteral("IMG_BUSY_TIME");
    struct TMinuteKind
    {
        QString FCaption;
        QString FName;
        int8_t* FField;
        int8_t* FOther;
    };
    // In a delivery dialog, cook and delivery each point at the other as FOther, so a plus step
    // can be bounded by their sum; cook-only rows get nullptr.
    std::vector<TMinuteKind> kinds{{QStringLiteral("조리"), QStringLiteral("Cook"),
                                    ANormal ? &FNormalCookTime : &FBusyCookTime,
                                    FKind.FDelivery ? (ANormal ? &FNormalDeliveryTime : &FBusyDeliveryTime) : nullptr}};
    if (FKind.FDelivery)
        kinds.push_back({QStringLiteral("배달"), QStringLiteral("Delivery"),
                         ANormal ? &FNormalDeliveryTime : &FBusyDeliveryTime,
                         ANormal ? &FNormalCookTime : &FBusyCookTime});
    int top = 24;
    for (const TMinuteKind& kind : kinds) {
        fnTextLabel(panel, kind.FCaption, QRect(6, top, 36, 40), 15);
        const QString name = intensity + kind.FName;
        TImage* minus = fnPictureButton(panel, "", QRect(42, top, 40, 40), fnOff(stem + QStringLiteral("_MINUS")));
        minus->setObjectName(QStringLiteral("Img_%1_Minus").arg(name));
        QLabel* label = fnTextLabel(panel, QString(), QRect(82, top, 40, 40), 20);
        label->setObjectName(QStringLiteral("Lb_%1Time").arg(name));
        label->setAlignment(Qt::AlignCenter);
        TImage* plusButton = fnPictureButton(panel, "", QRect(122, top, 40, 40), fnOff(stem + QStringLiteral("_PLUS")));
        plusButton->setObjectName(QStringLiteral("Img_%1_Plus").arg(name));
        fnTextLabel(panel, QStringLiteral("분"), QRect(162, top, 18, 40), 13);
        FRows.push_back({label, kind.FField, kind.FOther, minus, plusButton, ANormal});
        // By index: the rows grow while the panels are built.
        const size_t index = FRows.size() - 1;
        for (bool plus : {false, true}) {
            TImage* button = plus ? plusButton : minus;
            connect(button, &TImage::MouseDown, this,
                    [this, index, plus] { Img_NormalCook_MinusMouseDown(FRows[index], plus); });
            connect(button, &TImage::MouseUp, this,
                    [this, index, plus] { Img_NormalCook_MinusMouseUp(FRows[index], plus); });
        }
        top += 60;
    }
    // The named public pointers are bound by reference. first is the index of this panel's first
    // row: in a delivery dialog the normal panel adds rows 0 and 1, so first is 0, and the busy
    // panel adds 2 and 3, so first is 2.
    QLabel*& cook = ANormal ? Lb_NormalCookTime : Lb_BusyCookTime;
    TImage*& cookMinus = ANormal ? Img_NormalCook_Minus : Img_BusyCook_Minus;
    TImage*& cookPlus = ANormal ? Img_NormalCook_Plus : Img_BusyCook_Plus;
    const size_t first = FRows.size() - kinds.size();
    cook = FRows[first].FLabel;
    cookMinus = FRows[first].FMinus;
    cookPlus = FRows[first].FPlus;
    // The delivery row is always the one after cook; without delivery, its pointers stay null.
    if (FKind.FDelivery) {
        (ANormal ? Lb_NormalDeliveryTime : Lb_BusyDeliveryTime) = FRows[first + 1].FLabel;
        (ANormal ? Img_NormalDelivery_Minus : Img_BusyDelivery_Minus) = FRows[first + 1].FMinus;
        (ANormal ? Img_NormalDelivery_Plus : Img_BusyDelivery_Plus) = FRows[first + 1].FPlus;
    }
    return panel;
}

void TPrepareTimeDialog::prBuildPausePanel(int32_t AX)
{
    Pan_Pause = fnPanel(QRect(AX, cPanelTop, cColumnWidth, cPanelHeight));
    Pan_Pause->setObjectName(QStringLiteral("Pan_Pause"));
    Lb_PatstoNm = fnTextLabel(Pan_Pause, QString(), QRect(6, 6, cColumnWidth - 12, 22), 13);
    Lb_PatstoNm->setObjectName(QStringLiteral("Lb_PatstoNm"));
    Lb_PatstoNm->setAlignment(Qt::AlignCenter);
    const char* names[] = {"Img_Pause10", "Img_Pause30", "Img_Pause60"};
    TImage** buttons[] = {&Img_Pause10, &Img_Pause30, &Img_Pause60};
    const int minutes[] = {10, 30, 60};
    for (int i = 0; i < 3; ++i) {
        *buttons[i] = fnPictureButton(Pan_Pause, names[i], QRect(6 + i * 57, 34, 54, 40),
                                      fnOff(cPauseNameFormat.arg(minutes[i])));
        TImage* button = *buttons[i];
        // Tag 0 marks a length button as pressable; Img_Pause10MouseDown ignores any button whose
        // tag is not 0.
        prSetImageTag(button, 0);
        connect(button, &TImage::MouseDown, this, [this, button] { Img_Pause10MouseDown(button); });
    }
    Lb_PauseTime = fnTextLabel(Pan_Pause, QStringLiteral("10"), QRect(40, 80, 60, 40), 26);
    Lb_PauseTime->setObjectName(QStringLiteral("Lb_PauseTime"));
    Lb_PauseTime->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Lb_PauseTime_Min = fnTextLabel(Pan_Pause, QStringLiteral("분"), QRect(104, 80, 30, 40), 15);
    Lb_PauseTime_Min->setObjectName(QStringLiteral("Lb_PauseTime_Min"));
    Lb_Pause_Commet = fnTextLabel(Pan_Pause, QString(), QRect(6, 122, cColumnWidth - 12, 22), 13);
    Lb_Pause_Commet->setObjectName(QStringLiteral("Lb_Pause_Commet"));
    Lb_Pause_Commet->setAlignment(Qt::AlignCenter);
    Lb_Pause_Commet->setStyleSheet(QStringLiteral("color: #FB521C;"));
    Lb_PatstoExps = fnTextLabel(Pan_Pause, QString(), QRect(6, 144, cColumnWidth - 12, 22), 12);
    Lb_PatstoExps->setObjectName(QStringLiteral("Lb_PatstoExps"));
    Lb_PatstoExps->setAlignment(Qt::AlignCenter);
    // The reason is the service's text, shown as it is.
    Lb_PatstoExps->setTextFormat(Qt::PlainText);
    Lb_Pause_Commet->setTextFormat(Qt::PlainText);
    Lb_PatstoNm->setTextFormat(Qt::PlainText);
    // The pause column starts disabled and white until a status reply arrives.
    prDisablePause();
}

void TPrepareTimeDialog::prLoadStoreTimes()
{
    // Without gGlobalList, the member defaults stay in place: NORMAL with 20/30 cook and 15/25
    // delivery minutes.
    if (!gGlobalList)
        return;
    if (FKind.FDelivery) {
        const TCookDeliveryTime times = gGlobalList->CookDeliveryTime();
        // The stored intensity replaces the current selection as well as the minutes.
        FWorkIntensity = times.WorkIntensity;
        FNormalCookTime = times.NormalCookTime;
        FNormalDeliveryTime = times.NormalDeliveryTime;
        FBusyCookTime = times.BusyCookTime;
        FBusyDeliveryTime = times.BusyDeliveryTime;
        return;
    }
    const TCookTime times = gGlobalList->CookTime();
    FWorkIntensity = times.WorkIntensity;
    FNormalCookTime = times.NormalCookTime;
    FBusyCookTime = times.BusyCookTime;
}

void TPrepareTimeDialog::prShowMinutes()
{
    // Each row label shows its field, so after this the labels and fields agree.
    for (const TMinuteRow& row : FRows)
        row.FLabel->setText(fnNumber(*row.FField));
    const auto figure = [this](int8_t ACook, int8_t ADelivery) {
        // The int8_t values are added as int. For example, a delivery dialog with 20 cook and 15
        // delivery minutes shows 35 on the big button.
        return fnNumber(FKind.FDelivery ? ACook + ADelivery : ACook);
    };
    Lb_NormalTime->setText(figure(FNormalCookTime, FNormalDeliveryTime));
    Lb_BusyTime->setText(figure(FBusyCookTime, FBusyDeliveryTime));
}

void TPrepareTimeDialog::showEvent(QShowEvent* AEvent)
{
    TfrmOrderPopupBase::showEvent(AEvent);
    // Show events from the window system, such as a restore, neither reselect nor request the
    // status again.
    if (AEvent->spontaneous())
        return;
    // Any stored intensity other than NORMAL selects BUSY here, PAUSE included; PAUSE is selected
    // again only when a status reply confirms it.
    Img_NormalTimeMouseDown(fnSameIntensity(FWorkIntensity, cWorkNormal) ? Img_NormalTime : Img_BusyTime);
    tmBizStatList.start();
}

void TPrepareTimeDialog::ShowPnlProgressMessage(bool AShow)
{
    // The timer is stopped first, so a start still pending cannot raise a second spinner and
    // request.
    tmBizStatList.stop();
    if (AShow)
        prShowRolling(true, fnSpinnerOwner(this), [this] { prStartBizStatList(); });
    else
        prShowRolling(false, fnSpinnerOwner(this));
}

void TPrepareTimeDialog::prStartBizStatList()
{
    // This redraw lock is held until SetBizStatList or WMResponseError resets it.
    FWindowLocked.emplace(this);
    // The pause controls stay off while the request is out, so nothing acts on an older status.
    prDisablePause();
    // The reply is posted to FReceiver as WM_RESPONSEBIZSTATLIST and reaches event(); if posting
    // fails, control falls through to the error path.
    if (fnPostScreenRequest(FPostRequest, gUrlRequestQryBizStatListPca.fnGet(), fnJsonToText(fnBizStatListRequest()),
                            WM_RESPONSEBIZSTATLIST, FReceiver.fnHandle()))
        return;
    // No reply would ever come, and the spinner would hold the dialog.
    prWriteLog(llFailure, fnLogText(FKind.FLogTag, QStringLiteral("요청 스레드가 요청을 받지 않았습니다.")));
    // This hides the spinner and releases the lock taken above.
    WMResponseError();
}

void TPrepareTimeDialog::prDisablePause()
{
    prSetEnabled({Img_PauseTime, Img_Pause10, Img_Pause30, Img_Pause60, Lb_PauseTime, Lb_PauseTime_Min,
                  Lb_Pause_Commet, Lb_PatstoExps},
                 false);
    Lb_Pause_Commet->clear();
    Lb_PatstoExps->clear();
    prPaint(Pan_Pause, cWhite);
    Img_PauseTime->setResName(QStringLiteral("IMG_PAUSE_TIME_OFF"));
    prSetImageTag(Img_PauseTime, 0);
    // Img_Pause10 gets tag 1 with its rest picture, and the other two get tag 0, so the 10-minute
    // button ignores presses until another length is latched.
    prLatchPauseLength(Img_Pause10, false);
}

void TPrepareTimeDialog::SetBizStatList(const QString& AReply)
{
    prWriteLog(llNone, fnLogText(FKind.FLogTag, AReply + QLatin1Char(' ')));
    // Writes FShopSaleInfo from the reply, matched by the order's FPatstoNo.
    const TPrepareBizStatus status = fnReadPrepareBizStatus(FKind.FLogTag, AReply, FOrder->FPatstoNo, FShopSaleInfo);
    if (status.FRead && FShopSaleInfo) {
        const bool pauseChosen = fnSameIntensity(FWorkIntensity, cWorkPause);
        // NORMAL selects NORMAL, and anything else but PAUSE selects BUSY. PAUSE selects PAUSE
        // only when DisableYn is "0"; otherwise it falls back to NORMAL.
        TImage* chosen = fnSameIntensity(FWorkIntensity, cWorkNormal) ? Img_NormalTime : Img_BusyTime;
        if (pauseChosen)
            chosen = FShopSaleInfo->DisableYn == QLatin1String("0") ? Img_PauseTime : Img_NormalTime;
        Img_NormalTimeMouseDown(chosen);
    }
    // The PAUSE button follows the reply; a shop that cannot pause also has its length set back to
    // 10.
    Img_PauseTime->setEnabled(status.FPausable);
    if (!status.FPausable)
        prSetPauseLength(10);
    // The spinner and redraw lock are released on every reply, read or not.
    ShowPnlProgressMessage(false);
    FWindowLocked.reset();
}

void TPrepareTimeDialog::WMResponseError()
{
    // The pause controls stay disabled as prStartBizStatList left them; only the length is set
    // back to 10.
    prSetPauseLength(10);
    ShowPnlProgressMessage(false);
    FWindowLocked.reset();
}

void TPrepareTimeDialog::prSetPauseLength(int8_t AMinutes)
{
    // FPauseTime and the big figure always change together.
    FPauseTime = AMinutes;
    Lb_PauseTime->setText(fnNumber(AMinutes));
}

void TPrepareTimeDialog::Img_NormalTimeMouseDown(TImage* ASender)
{
    // The lock spans the reset and the activation, so the all-off state between them is never
    // painted. A sender that is none of the three buttons only resets.
    const TRedrawLock lock(this);
    prResetDisplay();
    prActivate(ASender);
}

void TPrepareTimeDialog::prResetDisplay()
{
    for (const TMinuteRow& row : FRows)
        prSetEnabled({row.FMinus, row.FPlus, row.FLabel}, false);
    prSetEnabled({Lb_NormalLimit, Lb_BusyLimit, Lb_PatstoNm, Lb_PauseTime, Lb_PauseTime_Min, Img_Pause10, Img_Pause30,
                  Img_Pause60, Lb_Pause_Commet, Lb_PatstoExps},
                 false);
    Lb_PatstoNm->setText(FOrder->FPatstoNm);
    prEllipsisLabel(Lb_PatstoNm);
    Lb_Pause_Commet->clear();
    Lb_PatstoExps->clear();
    // A record with DisableYn "0" whose shop is stopped gets tag 1 on PAUSE, so that choosing it
    // shows the lift picture instead of the lengths.
    if (FShopSaleInfo && FShopSaleInfo->DisableYn == QLatin1String("0")) {
        if (FShopSaleInfo->PatstoBizStatCd == cBizStatStopped) {
            prSetPauseLength(10);
            prSetImageTag(Img_PauseTime, 1);
            const QString& stopTime = FShopSaleInfo->PatstoBizStopTime;
            // The end time takes the hour from characters 8–9 and the minute from characters 10–11
            // of the stop time; an empty stop time shows the fixed ongoing-stop text instead.
            Lb_Pause_Commet->setText(stopTime.isEmpty()
                                         ? QStringLiteral("계속중지")
                                         : FKind.FPauseEndFormat.arg(stopTime.mid(8, 2), stopTime.mid(10, 2)));
        }
    } else if (FShopSaleInfo) {
        prSetPauseLength(10);
        if (FShopSaleInfo->PatstoExpsStopYn == cYes) {
            Lb_Pause_Commet->setEnabled(true);
            Lb_Pause_Commet->setText(QStringLiteral("노출중지"));
        }
        if (!FShopSaleInfo->PatstoExpsStopRsnNm.isEmpty()) {
            Lb_PatstoExps->setEnabled(true);
            Lb_PatstoExps->setText(FShopSaleInfo->PatstoExpsStopRsnNm);
        }
    }
    prShowMinutes();
    for (QWidget* panel : {Pan_Normal, Pan_Busy, Pan_Pause})
        prPaint(panel, cWhite);
    Img_NormalTime->setResName(QStringLiteral("IMG_NORMAL_TIME_OFF"));
    Img_BusyTime->setResName(QStringLiteral("IMG_BUSY_TIME_OFF"));
    // The PAUSE picture follows its tag: tag 1 shows the not-pause picture.
    Img_PauseTime->setResName(fnImageTag(Img_PauseTime) == 1 ? QStringLiteral("IMG_NOT_PAUSE_TIME_OFF")
                                                             : QStringLiteral("IMG_PAUSE_TIME_OFF"));
    // Tags are kept, so a latched length stays unpressable, but its picture goes back to rest.
    for (TImage* button : {Img_Pause10, Img_Pause30, Img_Pause60})
        button->setResName(fnOff(cPauseNameFormat.arg(fnPauseMinutes(button))));
    // Disabled rows show the AUTOSWITCH pictures; prActivate gives the active column's rows its
    // own rest pictures.
    for (const TMinuteRow& row : FRows) {
        row.FMinus->setResName(QStringLiteral("IMG_AUTOSWITCH_MINUS_ON"));
        row.FPlus->setResName(QStringLiteral("IMG_AUTOSWITCH_PLUS_ON"));
    }
}

void TPrepareTimeDialog::prActivate(TImage* ASender)
{
    if (ASender == Img_NormalTime || ASender == Img_BusyTime) {
        const bool normal = ASender == Img_NormalTime;
        FWorkIntensity = normal ? cWorkNormal : cWorkBusy;
        const QString stem = normal ? QStringLiteral("IMG_NORMAL_TIME") : QStringLiteral("IMG_BUSY_TIME");
        ASender->setResName(fnOn(stem));
        for (const TMinuteRow& row : FRows) {
            if (row.FNormal != normal)
                continue;
            row.FMinus->setResName(fnOff(stem + QStringLiteral("_MINUS")));
            row.FPlus->setResName(fnOff(stem + QStringLiteral("_PLUS")));
            prSetEnabled({row.FMinus, row.FPlus, row.FLabel}, true);
        }
        (normal ? Lb_NormalLimit : Lb_BusyLimit)->setEnabled(true);
        // Only the active column is tinted: green for NORMAL, pink for BUSY.
        prPaint(normal ? Pan_Normal : Pan_Busy, normal ? QStringLiteral("#EBFFF1") : QStringLiteral("#FFF7F8"));
        return;
    }
    if (ASender != Img_PauseTime)
        return;
    FWorkIntensity = cWorkPause;
    Lb_PatstoNm->setEnabled(true);
    // Tag 1 means the shop is already stopped. Then only the lift picture and the comment show,
    // and the length buttons stay disabled.
    if (fnImageTag(Img_PauseTime) == 1) {
        Img_PauseTime->setResName(QStringLiteral("IMG_NOT_PAUSE_TIME_ON"));
        Lb_Pause_Commet->setEnabled(true);
    } else {
        Img_PauseTime->setResName(QStringLiteral("IMG_PAUSE_TIME_ON"));
        // Latches the button matching FPauseTime: 30 or 60, and 10 for any other value.
        prLatchPauseLength(FPauseTime == 30 ? Img_Pause30 : FPauseTime == 60 ? Img_Pause60 : Img_Pause10, true);
        prSetEnabled({Img_Pause10, Img_Pause30, Img_Pause60, Lb_PauseTime, Lb_PauseTime_Min}, true);
    }
    prPaint(Pan_Pause, QStringLiteral("#F3F3F3"));
}

void TPrepareTimeDialog::Img_NormalCook_MinusMouseDown(const TMinuteRow& ARow, bool APlus)
{
    (APlus ? ARow.FPlus : ARow.FMinus)
        ->setResName(APlus ? QStringLiteral("IMG_AUTOSWITCH_PLUS_ON") : QStringLiteral("IMG_AUTOSWITCH_MINUS_ON"));
    const TMinuteLimit& limit = ARow.FNormal ? FKind.FNormalLimit : FKind.FBusyLimit;
    *ARow.FField = fnStepMinutes(fnLabelMinutes(ARow.FLabel->text()), APlus, limit, ARow.FOther ? *ARow.FOther : 0);
    // Refreshes every row and both big figures, since a delivery dialog's figure is a sum.
    prShowMinutes();
}

void TPrepareTimeDialog::Img_NormalCook_MinusMouseUp(const TMinuteRow& ARow, bool APlus)
{
    const QString stem = ARow.FNormal ? QStringLiteral("IMG_NORMAL_TIME") : QStringLiteral("IMG_BUSY_TIME");
    (APlus ? ARow.FPlus : ARow.FMinus)->setResName(fnOff(stem + (APlus ? QStringLiteral("_PLUS") : QStringLiteral("_MINUS"))));
}

void TPrepareTimeDialog::Img_Pause10MouseDown(TImage* ASender)
{
    // A non-zero tag means this length is already latched, so a repeat press does nothing.
    if (fnImageTag(ASender) != 0)
        return;
    prSetPauseLength(fnPauseMinutes(ASender));
    // For example, pressing 30 sets FPauseTime and the figure to 30, lights Img_Pause30 with tag
    // 1, and puts the others at rest with tag 0.
    prLatchPauseLength(ASender, true);
}

int8_t TPrepareTimeDialog::fnPauseMinutes(const TImage* AButton) const
{
    // Any button other than the 60 and 30 buttons counts as 10 minutes.
    return AButton == Img_Pause60 ? 60 : AButton == Img_Pause30 ? 30 : 10;
}

void TPrepareTimeDialog::prLatchPauseLength(TImage* ALatched, bool AShowLatched)
{
    for (TImage* button : {Img_Pause10, Img_Pause30, Img_Pause60}) {
        const QString stem = cPauseNameFormat.arg(fnPauseMinutes(button));
        const bool latched = button == ALatched;
        // Buttons stay at rest unless latched and asked to show; only the latched one gets tag 1.
        button->setResName(latched && AShowLatched ? fnOn(stem) : fnOff(stem));
        prSetImageTag(button, latched ? 1 : 0);
    }
}

void TPrepareTimeDialog::Img_ChangeClick()
{
    // The dialog ends either way: mrOk when the change was saved, mrAbort when it failed.
    done(fnApply() ? mrOk : mrAbort);
}

bool TPrepareTimeDialog::fnApply()
{
    // NORMAL or BUSY saves every minute through the kind's record type, leaving the other type as
    // nullopt.
    if (!fnSameIntensity(FWorkIntensity, cWorkPause)) {
        if (FKind.FDelivery)
            return fnSavePrepareTimes(TCookDeliveryTime{FWorkIntensity, FNormalCookTime, FNormalDeliveryTime,
                                                        FBusyCookTime, FBusyDeliveryTime},
                                      std::nullopt);
        return fnSavePrepareTimes(std::nullopt, TCookTime{FWorkIntensity, FNormalCookTime, FBusyCookTime});
    }
    // Pausing needs a status record; without one nothing is sent.
    if (!FShopSaleInfo)
        return false;
    // The record stays as the service last told until the change is taken.
    TShopSaleInfo changed = *FShopSaleInfo;
    // FBizStopTime changes only when the choice yields a stop time.
    if (const std::optional<QDateTime> stopTime = fnApplyPauseChoice(changed, FPauseTime))
        FBizStopTime = *stopTime;
    if (!fnChangeBizStat(changed))
        return false;
    // The record is replaced only after fnChangeBizStat succeeds.
    FShopSaleInfo = changed;
    return true;
}

void TPrepareTimeDialog::tmRefreshTimer()
{
    if (!gGlobalList)
        return;
    const TRedrawLock lock(this);
    // Reloads the store's minutes, which overwrites any steps not yet saved, then reselects NORMAL
    // or BUSY by the stored intensity.
    prLoadStoreTimes();
    prShowMinutes();
    Img_NormalTimeMouseDown(fnSameIntensity(FWorkIntensity, cWorkNormal) ? Img_NormalTime : Img_BusyTime);
}

bool TPrepareTimeDialog::event(QEvent* AEvent)
{
    const int type = int(AEvent->type());
    // Only the two custom response types are handled here; every other event goes to the base
    // class.
    if (type != WM_RESPONSEBIZSTATLIST && type != WM_RESPONSEERROR)
        return TfrmOrderPopupBase::event(AEvent);
    auto* message = static_cast<TMessageEvent*>(AEvent);
    if (type == WM_RESPONSEERROR) {
        WMResponseError();
        return true;
    }
    const QString* reply = message->fnPayload<QString>();
    // A message without a string payload is passed on as an empty reply.
    SetBizStatList(reply ? *reply : QString());
    return true;
}
