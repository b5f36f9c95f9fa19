#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QDateTime>
#include <QStringList>
#include <QTimer>

#include "Agent/Common/uTypeDef.h"
#include "Agent/Widgets/uRedrawLock.h"
#include "Agent/Shop/uPrepareTimeRules.h"
#include "Agent/Shop/ui/uOrderPopupBase.h"
#include "Agent/Shop/ui/uScreenRequest.h"
#include "Platform/Messages.h"

class QLabel;
class TImage;
class TOrder;

// What sets the three preparation-time dialogs apart.
struct TPrepareTimeDialogKind
{
    const char* FName;  // the form's object name
    QString FTitle;
    QStringList FNote;  // lines under the title; none for most
    // Cooking and delivery minutes (`TCookDeliveryTime`), else cooking only
    // (`TCookTime`).
    bool FDelivery;
    TMinuteLimit FNormalLimit;
    TMinuteLimit FBusyLimit;
    QString FNormalLimitNote;
    QString FBusyLimitNote;
    QString FPauseEndFormat;  // "%1" the hour, "%2" the minute
    QString FLogTag;          // of the status reply
    const char* FRefreshTimerName;
};

// The preparation-time and pause dialog of an order: the work intensity
// with its minutes, or a pause of the order's shop (or the lift of one).
// Its status list comes through the request thread; Change saves at once.
// Main thread only.
class TPrepareTimeDialog : public TfrmOrderPopupBase
{
    Q_OBJECT

public:
    ~TPrepareTimeDialog() override;

    const TOrder& Order() const { return *FOrder; }
    void SetOrder(const TOrder& AOrder);
    QString WorkIntensity() const { return FWorkIntensity; }
    int8_t NormalCookTime() const { return FNormalCookTime; }
    int8_t BusyCookTime() const { return FBusyCookTime; }
    int8_t NormalDeliveryTime() const { return FNormalDeliveryTime; }
    int8_t BusyDeliveryTime() const { return FBusyDeliveryTime; }
    int8_t PauseTime() const { return FPauseTime; }
    QDateTime BizStopTime() const { return FBizStopTime; }
    QString PatstoBizStatCd() const;

    // Where the status request goes (the request thread); tests replace it.
    TPostRequest FPostRequest;

    QLabel* Lb_Title = nullptr;
    TImage* Img_NormalTime = nullptr;
    TImage* Img_BusyTime = nullptr;
    TImage* Img_PauseTime = nullptr;
    QLabel* Lb_NormalTime = nullptr;
    QLabel* Lb_BusyTime = nullptr;
    QWidget* Pan_Normal = nullptr;
    QWidget* Pan_Busy = nullptr;
    QWidget* Pan_Pause = nullptr;
    QLabel* Lb_NormalCookTime = nullptr;
    QLabel* Lb_BusyCookTime = nullptr;
    QLabel* Lb_NormalDeliveryTime = nullptr;  // null without delivery minutes
    QLabel* Lb_BusyDeliveryTime = nullptr;    // null without delivery minutes
    TImage* Img_NormalCook_Minus = nullptr;
    TImage* Img_NormalCook_Plus = nullptr;
    TImage* Img_BusyCook_Minus = nullptr;
    TImage* Img_BusyCook_Plus = nullptr;
    TImage* Img_NormalDelivery_Minus = nullptr;
    TImage* Img_NormalDelivery_Plus = nullptr;
    TImage* Img_BusyDelivery_Minus = nullptr;
    TImage* Img_BusyDelivery_Plus = nullptr;
    QLabel* Lb_NormalLimit = nullptr;
    QLabel* Lb_BusyLimit = nullptr;
    QLabel* Lb_PatstoNm = nullptr;
    TImage* Img_Pause10 = nullptr;
    TImage* Img_Pause30 = nullptr;
    TImage* Img_Pause60 = nullptr;
    QLabel* Lb_PauseTime = nullptr;
    QLabel* Lb_PauseTime_Min = nullptr;
    QLabel* Lb_Pause_Commet = nullptr;
    QLabel* Lb_PatstoExps = nullptr;
    TImage* Img_Change = nullptr;
    TImage* Img_Cancel = nullptr;
    QTimer tmBizStatList;

    // The status reply (`WM_RESPONSEBIZSTATLIST`) and a failed request.
    void SetBizStatList(const QString& AReply);
    void WMResponseError();
    // Selects NORMAL, BUSY or PAUSE as a press on its button does.
    void Img_NormalTimeMouseDown(TImage* ASender);
    void Img_ChangeClick();
    // The store's refresh timer (`tmRefreshCookTime` or
    // `tmRefreshCookDeliveryTime`).
    QTimer& fnStoreRefreshTimer() { return FRefreshTimer; }

protected:
    TPrepareTimeDialog(QWidget* AOwner, const TPrepareTimeDialogKind& AKind);

    // The store's refresh timer, named by the dialog.
    QTimer FRefreshTimer;

    bool event(QEvent* AEvent) override;
    void showEvent(QShowEvent* AEvent) override;

private:
    // One minute with its label and buttons; the other minute of the same
    // intensity bounds a plus step of a sum.
    struct TMinuteRow
    {
        QLabel* FLabel;
        int8_t* FField;
        int8_t* FOther;
        TImage* FMinus;
        TImage* FPlus;
        bool FNormal;
    };

    void prBuild();
    QWidget* fnBuildIntensityPanel(bool ANormal, int32_t AX);
    void prBuildPausePanel(int32_t AX);
    void prLoadStoreTimes();
    void prShowMinutes();
    void ShowPnlProgressMessage(bool AShow);
    void prStartBizStatList();
    void prResetDisplay();
    void prActivate(TImage* ASender);
    void prSetPauseLength(int8_t AMinutes);
    void prDisablePause();
    void Img_NormalCook_MinusMouseDown(const TMinuteRow& ARow, bool APlus);
    void Img_NormalCook_MinusMouseUp(const TMinuteRow& ARow, bool APlus);
    void Img_Pause10MouseDown(TImage* ASender);
    int8_t fnPauseMinutes(const TImage* AButton) const;
    // Tag 1 on the latched length button, its picture lit when asked.
    void prLatchPauseLength(TImage* ALatched, bool AShowLatched);
    bool fnApply();
    void tmRefreshTimer();

    const TPrepareTimeDialogKind& FKind;
    std::unique_ptr<TOrder> FOrder;
    std::optional<TShopSaleInfo> FShopSaleInfo;
    QString FWorkIntensity = cWorkNormal;
    int8_t FNormalCookTime = 20;
    int8_t FBusyCookTime = 30;
    int8_t FNormalDeliveryTime = 15;
    int8_t FBusyDeliveryTime = 25;
    int8_t FPauseTime = 10;
    QDateTime FBizStopTime;
    std::optional<TRedrawLock> FWindowLocked;
    std::vector<TMinuteRow> FRows;
    TMessageReceiver FReceiver{this};
};
