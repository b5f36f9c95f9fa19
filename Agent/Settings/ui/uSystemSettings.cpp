/*
 * The administrator settings dialog has two tabs, general and network, built from row tables. Each
 * row holds either an on/off switch or a spin box flanked by minus and plus images. Every handler
 * writes into FRules first, then prShowValues redraws all controls from FRules, so the widgets
 * never hold state of their own. Init and Save act only on the tab recorded in FActiveTab. Closing
 * the dialog by any path reports the auto-order state to the callback that FRules holds. Turning
 * auto order on asks for a delivery agency through a process-wide callback registered with
 * prSetSelectDeliveryMulti.
 */
#include "uSystemSettings.h"

#include <QLabel>
#include <QSpinBox>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uMessagePopUp.h"
#include "Agent/Widgets/uPopUpBase.h"
#include "Agent/Widgets/uPopupOKCancel.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uScreenControls.h"
#include "Agent/Settings/ui/uOnOffSwitch.h"

namespace {

// Empty until prSetSelectDeliveryMulti is called; while empty, the chooser in prPressSwitch yields
// nullopt.
TSelectDeliveryMulti gSelectDeliveryMulti;

// Captions by the rows of cSystemSwitches and cSystemNumbers.
const std::array<const char*, cSystemSwitchCount> cSwitchCaptions { "윈도우 시작 시 자동 실행",
    "자동 실행 시 작업 스케줄러 사용", "내장 폰트 사용", "윈도우 디스플레이 배율 적용\n(Windows 10, 버전 1703 이상 지원)",
    "주문 자동 접수 설정", "Websocket Keep-Alive Enabled", "Websocket WatchDog Enabled", "STOMP Hearbeat Enabled" };
// The index of each caption must match its TSystemNumber. The range in the second line is text
// only, since the spin box limits come from FRules in prShowValues.
const std::array<const char*, cSystemNumberCount> cNumberCaptions {
    "로봇배달 최대 트레이 개수\n(1 ~ 6 개)",
    "영수증 연속 출력 시 출력물간 대기 시간 (초)\n(0 : 대기없음 ~ 10 초)",
    "Socket Test Response Timeout (초)\n(4 ~ 20 초)",
    "Web Request Read Timeout (초)\n(0 : 시간초과 없음 ~ 60 초)",
    "Websocket Connection Timeout (초)\n(0 : 시간초과 없음 ~ 60 초)",
    "Websocket Keep-Alive Time (초)\n(3 ~ 350 초)",
    "Websocket Keep-Alive Interval (초)\n(1 ~ 60 초)",
    "Websocket WatchDog Interval (초)\n(3 ~ 60 sec)",
    "Websocket WatchDog Attempts (횟수)\n(0 : 무한 ~ 720 회)",
    "STOMP Heartbeat Incoming (초)\n(0 : 사용안함 ~ 350 초)",
    "STOM Heartbeat outgoing (초)\n(0 : 사용안함 ~ 350 초)",
};
// The order of the rows on each tab: switches and numbers mixed.
struct TRowPlace
{
    // Selects the enum of FIndex: a TSystemSwitch index into cSystemSwitches and FSwitches, or a
    // TSystemNumber index into cSystemNumbers, FBoxes, FMinus and FPlus.
    bool FIsSwitch;
    int32_t FIndex;
};
// The two tables together place 8 switches and 11 numbers, matching the caption arrays.
// prShowValues dereferences every slot, so each item needs a row here.
const std::array<TRowPlace, 7> cGeneralRows { { { true, swAutoStart }, { true, swTaskScheduler }, { true, swBuiltInFont },
    { true, swGdiScaling }, { false, snRobotTrayCount }, { true, swAutoOrder }, { false, snPrintWait } } };
const std::array<TRowPlace, 12> cNetworkRows { { { false, snSocketTest }, { false, snHttpRead }, { false, snTcpConnect },
    { true, swKeepAlive }, { false, snKeepAliveTime }, { false, snKeepAliveInterval }, { true, swWatchDog },
    { false, snWatchDogInterval }, { false, snWatchDogAttempts }, { true, swHeartbeat }, { false, snHeartbeatIncoming },
    { false, snHeartbeatOutgoing } } };

// Each label is 4 px shorter than the row, which leaves a gap between rows.
constexpr int32_t cRowHeight = 44;

} // namespace

// Replaces any earlier callback, so the last registration wins.
void prSetSelectDeliveryMulti(TSelectDeliveryMulti AProc)
{
    gSelectDeliveryMulti = std::move(AProc);
}

TfrmSystemSettings::TfrmSystemSettings(QWidget* AOwner)
    : QDialog(AOwner)
{
    setObjectName(QStringLiteral("frmSystemSettings"));
    setWindowFlag(Qt::FramelessWindowHint);
    setFixedSize(760, 720);
    setStyleSheet(QStringLiteral("TfrmSystemSettings { background: white; } QSpinBox { font-size: 17px; }"));
    fnTextLabel(this, QStringLiteral("관리자 설정"), QRect(24, 12, 300, 40), 24);
    Lb_DeviceUUID = fnTextLabel(this, QStringLiteral("DEVICE_UUID : ") + gDeviceUUID.fnGet(), QRect(330, 18, 360, 30), 13);
    Lb_DeviceUUID->setObjectName(QStringLiteral("Lb_DeviceUUID"));
    Img_Close = fnStemImage(this, QStringLiteral("Img_Close"), QStringLiteral("IMG_CLOSE"), QRect(706, 12, 40, 40));
    connect(Img_Close, &TImage::Click, this, &QDialog::reject);
    Img_Settings1 = fnFixedImage(this, QStringLiteral("Img_Settings1"), QStringLiteral("IMG_SYSTEM_SETTINGS1_ON"), QRect(24, 60, 200, 44));
    Img_Settings2 = fnFixedImage(this, QStringLiteral("Img_Settings2"), QStringLiteral("IMG_SYSTEM_SETTINGS2_OFF"), QRect(230, 60, 200, 44));
    connect(Img_Settings1, &TImage::MouseDown, this, [this] { prShowTab(stGeneral); });
    connect(Img_Settings2, &TImage::MouseDown, this, [this] { prShowTab(stNetwork); });
    for (QWidget** panel : { &Pan_SystemSettings1, &Pan_SystemSettings2 }) {
        *panel = new QWidget(this);
        (*panel)->setGeometry(24, 112, 712, 540);
    }
    Pan_SystemSettings1->setObjectName(QStringLiteral("Pan_SystemSettings1"));
    Pan_SystemSettings2->setObjectName(QStringLiteral("Pan_SystemSettings2"));
    // Must run before prShowValues, since it fills FSwitches, FBoxes, FMinus, FPlus and
    // Lb_AutoOrder_Agent, which prShowValues dereferences.
    prBuildRows();
    Img_Init = fnStemImage(this, QStringLiteral("Img_Init"), QStringLiteral("IMG_BTN_INIT"), QRect(270, 660, 150, 50));
    Img_Save = fnStemImage(this, QStringLiteral("Img_Save"), QStringLiteral("IMG_BTN_SAVE"), QRect(430, 660, 150, 50));
    connect(Img_Init, &TImage::Click, this, &TfrmSystemSettings::Img_InitClick);
    connect(Img_Save, &TImage::Click, this, &TfrmSystemSettings::Img_SaveClick);
    prSetFormStyle(this);
    FRules.LoadSystemSettings();
    prShowValues();
    prShowTab(stGeneral);
}

void TfrmSystemSettings::done(int AResult)
{
    // QDialog::reject also ends here, so the Img_Close button and the Save path both report
    // gAutoOrderAccept after the dialog closes.
    QDialog::done(AResult);
    // Saved or not, the main window's indicator shows what is in force.
    if (FRules.FShowAcceptingOrder)
        FRules.FShowAcceptingOrder(gAutoOrderAccept);
}

void TfrmSystemSettings::prBuildRows()
{
    const auto build = [this](QWidget* panel, const auto& rows) {
        int32_t top = 0;
        for (const TRowPlace& place : rows) {
            const size_t index = size_t(place.FIndex);
            // The red restart note follows each table's FRestart flag, except the WatchDog switch,
            // which never shows it.
            const bool restart = place.FIsSwitch ? cSystemSwitches[index].FRestart && place.FIndex != swWatchDog
                                                 : cSystemNumbers[index].FRestart;
            QLabel* caption = fnTextLabel(panel,
                QString::fromUtf8(place.FIsSwitch ? cSwitchCaptions[index] : cNumberCaptions[index]), QRect(0, top, 400, cRowHeight - 4), 14);
            caption->setWordWrap(true);
            if (restart)
                fnTextLabel(panel, QStringLiteral("재실행 필요"), QRect(404, top, 90, cRowHeight - 4), 12)->setStyleSheet(
                    QStringLiteral("color: #d04040;"));
            if (place.FIsSwitch) {
                const auto item = TSystemSwitch(place.FIndex);
                // Columns: switch at x 500; minus at 500, box from 536 to 616 and plus from 620 to
                // 652.
                auto* onOff = new TOnOffSwitch(panel, QLatin1String(cSystemSwitches[index].FName), QPoint(500, top + 2));
                FSwitches[index] = onOff;
                connect(onOff, &TOnOffSwitch::Pressed, this, [this, item](bool on) { prPressSwitch(item, on); });
            } else {
                const auto item = TSystemNumber(place.FIndex);
                const QString stem = QLatin1String(cSystemNumbers[index].FName);
                FMinus[index] = fnStemImage(panel, QStringLiteral("Img_") + stem + QStringLiteral("_Minus"),
                    QStringLiteral("IMG_ARROW_DOWN_NORMAL"), QRect(500, top + 4, 32, 32), true);
                auto* box = new QSpinBox(panel);
                box->setObjectName(QStringLiteral("Nb_") + stem);
                box->setButtonSymbols(QAbstractSpinBox::NoButtons);
                box->setAlignment(Qt::AlignCenter);
                box->setGeometry(536, top + 4, 80, 32);
                FBoxes[index] = box;
                FPlus[index] = fnStemImage(panel, QStringLiteral("Img_") + stem + QStringLiteral("_Plus"),
                    QStringLiteral("IMG_ARROW_UP_NORMAL"), QRect(620, top + 4, 32, 32), true);
                // Typing into a box writes straight into FRules. prShowValues blocks this signal
                // so that redrawing does not echo values back.
                connect(box, &QSpinBox::valueChanged, this, [this, item](int value) { FRules.SetBoxValue(item, value); });
                connect(FMinus[index], &TImage::Click, this, [this, item] {
                    // prStep changes the value held in FRules, and the full refresh then copies
                    // it, along with its range, into the box.
                    FRules.prStep(item, -1);
                    prShowValues();
                });
                connect(FPlus[index], &TImage::Click, this, [this, item] {
                    FRules.prStep(item, 1);
                    prShowValues();
                });
            }
            // On the general tab, rows start at 0, 44, 88, 132 and 176. The auto-order row starts
            // at 220 with its agency label at 258, and the extra 24 moves the next row to 288.
            if (place.FIsSwitch && place.FIndex == swAutoOrder) {
                Lb_AutoOrder_Agent = fnTextLabel(panel, QString(), QRect(500, top + cRowHeight - 6, 200, 24), 13);
                Lb_AutoOrder_Agent->setObjectName(QStringLiteral("Lb_AutoOrder_Agent"));
                top += 24;
            }
            top += cRowHeight;
        }
    };
    build(Pan_SystemSettings1, cGeneralRows);
    build(Pan_SystemSettings2, cNetworkRows);
}

void TfrmSystemSettings::prShowValues()
{
    for (size_t index = 0; index < FSwitches.size(); ++index) {
        const auto item = TSystemSwitch(index);
        FSwitches[index]->prShow(FRules.fnSwitchOn(item), FRules.fnSwitchLocked(item));
    }
    for (size_t index = 0; index < FBoxes.size(); ++index) {
        const auto item = TSystemNumber(index);
        QSpinBox* box = FBoxes[index];
        // Showing a value never writes it back.
        const QSignalBlocker blocker(box);
        // The range is set before the value so the new value is not clamped to the previous range.
        box->setRange(FRules.fnBoxLowest(item), FRules.fnBoxHighest(item));
        box->setValue(FRules.fnBoxValue(item));
        // A disabled number also disables its arrows, so steps cannot bypass the lock.
        const bool enabled = FRules.fnNumberEnabled(item);
        box->setEnabled(enabled);
        FMinus[index]->setEnabled(enabled);
        FPlus[index]->setEnabled(enabled);
    }
    Lb_AutoOrder_Agent->setText(FRules.AgencyLabel());
    // The ellipsis is applied only when there is text to shorten.
    if (!FRules.AgencyLabel().isEmpty())
        prEllipsisLabel(Lb_AutoOrder_Agent);
}

void TfrmSystemSettings::prShowTab(TSystemTab ATab)
{
    // Init and Save read this to decide which tab's values they reset or store.
    FActiveTab = ATab;
    for (const auto& [image, tab] : { std::pair { Img_Settings1, stGeneral }, std::pair { Img_Settings2, stNetwork } }) {
        image->setResName(QStringLiteral("IMG_SYSTEM_SETTINGS%1_%2")
                              .arg(int32_t(tab) + 1)
                              .arg(tab == ATab ? QStringLiteral("ON") : QStringLiteral("OFF")));
        // Making the down name match the normal name keeps the pressed look the same as the
        // latched tab image.
        image->setResDownName(image->ResName());
    }
    QWidget* active = ATab == stGeneral ? Pan_SystemSettings1 : Pan_SystemSettings2;
    Pan_SystemSettings1->setVisible(active == Pan_SystemSettings1);
    Pan_SystemSettings2->setVisible(active == Pan_SystemSettings2);
    active->raise();
}

void TfrmSystemSettings::prPressSwitch(TSystemSwitch ASwitch, bool AOn)
{
    if (ASwitch == swAutoOrder) {
        if (AOn) {
            // Turning auto order on hands FRules a chooser that asks the user for a delivery
            // agency. It yields nullopt when no callback has been registered.
            FRules.fnAutoOrderOn([this]() -> std::optional<int32_t> {
                if (!gSelectDeliveryMulti)
                    return std::nullopt;
                return gSelectDeliveryMulti(this, QStringLiteral("주문 자동 접수시 이용할 배달대행사를 선택해 주세요."));
            });
        } else {
            FRules.prAutoOrderOff();
        }
    } else {
        FRules.ShowSystemSetting(ASwitch, AOn);
    }
    // Refreshing every control, whatever FRules did with the press, keeps the switch, the agency
    // label and the enabled numbers in line with its state.
    prShowValues();
}

void TfrmSystemSettings::Img_InitClick()
{
    // Updates are suspended so the many widget changes appear in a single repaint.
    setUpdatesEnabled(false);
    FRules.prReset(FActiveTab);
    prShowValues();
    setUpdatesEnabled(true);
}

void TfrmSystemSettings::Img_SaveClick()
{
    // With nothing changed on the active tab, a message is shown and the dialog stays open.
    if (!FRules.fnChanged(FActiveTab)) {
        fnShowMessagePopUp(this, QString(), QStringLiteral("변경된 내용이 없습니다."), false, 0, true);
        return;
    }
    // Declining the question keeps the dialog open with the edits still held in FRules.
    if (!fnShowOKCancelPopUp(this, QString(), FRules.fnSaveQuestion(FActiveTab)))
        return;
    // The dialog result follows the save's success, and done then reports the auto-order state.
    done(FRules.SaveChangedSystemSettings(FActiveTab) ? QDialog::Accepted : QDialog::Rejected);
}

void TfrmSystemSettings::paintEvent(QPaintEvent*)
{
    // The window is frameless, so it draws its own frame.
    prDrawFormFrame(this);
}
