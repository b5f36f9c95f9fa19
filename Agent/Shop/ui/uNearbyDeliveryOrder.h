#pragma once

#include <array>
#include <functional>

#include "Agent/Widgets/uPopUpBase.h"
#include "Agent/Shop/uNearbyDeliveryRules.h"
#include "Agent/Shop/ui/uShopScreenBase.h"

class QLabel;
class QTimer;

// The confirmation of a saved limit: what was set, or that the limit is off.
class TfrmNearbyDeliveryOrderConfirm : public TfrmPopUpBase
{
    Q_OBJECT

public:
    explicit TfrmNearbyDeliveryOrderConfirm(QWidget* owner);

    // 1: set, with the three detail lines; 2: switched off, shorter.
    void SetScreenType(int32_t screenType);
    void SetReason(const QString& reason);
    void SetDistance(double metres);
    void SetTime(int32_t minutes);

    QLabel* Lb_Title1;
    QLabel* Lb_Title2;
    QLabel* Lb_Reason;
    QLabel* Lb_Distance;
    QLabel* Lb_Time;
    TImage* Img_Ok;

protected:
    void showEvent(QShowEvent* event) override;

private:
    int32_t FScreenType = 1;
};

// The nearby-delivery screen " 가까운 배달주문": the limit in force for the
// chosen shop, switched on or off, its reason, radius and period chosen and
// saved. The rules live in TNearbyDeliveryRules; this shows them.
class TfrmNearbyDeliveryOrder : public TShopScreenBase
{
    Q_OBJECT

public:
    explicit TfrmNearbyDeliveryOrder(QWidget* owner);

    TNearbyDeliveryRules& Rules() { return FRules; }
    // Opens an address in the browser; tests record it instead.
    std::function<bool(const QString& url)> FOpenUrl;
    // Shows the confirmation of a save; tests look at it instead.
    std::function<void(const TNearbyConfirmation& confirmation)> FShowConfirmation;

    void Img_UsedMouseDown(bool used);
    void Img_ReasonMouseDown(int32_t index);
    void Img_DistanceMouseDown(int32_t index);
    void Img_PeriodMouseDown(int32_t index);
    void Img_SaveClick();
    void Img_CancelClick();
    void Img_GoBossSiteClick();

    TImage* Img_Unused;
    TImage* Img_Used;
    QWidget* Pan_Setting;
    std::array<TImage*, cNearbyReasonCount> Img_Reasons{};
    std::array<TImage*, cNearbyChoiceCount> Img_Distances{};
    std::array<TImage*, cNearbyChoiceCount> Img_Periods{};
    QWidget* Pan_Setting_Result;
    QLabel* Lb_Setting_Result;
    TImage* Img_GoBossSite;
    TImage* Img_Save;
    TImage* Img_Cancel;
    QTimer* tmDeliveryDistanceInfo;

protected:
    bool fnResponse(int msg, const QString& reply) override;
    void WMResponseError(int failedMsg) override;

private:
    TImage* fnChoice(QWidget* parent, const QString& name, const QString& stem, const QRect& place);
    void tmDeliveryDistanceInfoTimer();
    // Paints every control from the rules' view.
    void prShowView();
    void prUnlock();

    TNearbyDeliveryRules FRules;
    bool FWindowLocked = false;
};
