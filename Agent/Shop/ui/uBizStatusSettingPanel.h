#pragma once

#include <array>
#include <cstdint>
#include <functional>

#include <QWidget>

#include "Agent/Shop/uBizStatus.h"

class QLabel;
class TImage;

// One shop's row of the status screen: name, exposure in the delivery
// apps, stop time and four switches (open/paused, delivery, packaging,
// eat-in). The row only shows its record and reports presses; the screen
// decides and paints it again.
class TfrmBizStatusSettingPanel : public QWidget
{
    Q_OBJECT

public:
    static constexpr int32_t cRowHeight = 55;
    static constexpr int32_t cRowWidth = 448;
    // Left edges of the columns, which the screen's headings follow.
    static constexpr int32_t cNameX = 0;
    static constexpr int32_t cExpsX = 96;
    static constexpr int32_t cStopTimeX = 172;
    static constexpr int32_t cSwitchX = 238;
    static constexpr int32_t cSwitchStep = 52;

    explicit TfrmBizStatusSettingPanel(QWidget* parent);

    // The row's position in the screen's list.
    int32_t Index = 0;
    // The open/paused switch was pressed.
    std::function<void(int32_t index)> OnSalesOpen;
    // A channel switch was pressed and is now down (on) or up (off).
    std::function<void(int32_t index, TBizChannel channel, bool down)> OnChannel;

    QLabel* LB_PatstoNm;
    QLabel* lblPatstoExps;
    QLabel* LB_StopTime;
    TImage* Img_Sales_Open;
    TImage* Img_Delivery;
    TImage* Img_Package;
    TImage* Img_Store;

    const TShopSaleInfo& ShopSaleInfo() const { return FShopSaleInfo; }
    void SetShopSaleInfo(const TShopSaleInfo& value) { FShopSaleInfo = value; }
    // Repaints the row from its record.
    void ApplyData();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void LB_PatstoNmMouseEnter();
    void LB_PatstoNmMouseLeave();
    TImage* fnChannelImage(TBizChannel channel) const;

    TShopSaleInfo FShopSaleInfo;
};

// The exposure label's text: "노출중" or "노출중지", with the reason the
// shop is hidden (escaped) below it.
QString fnExposureHtml(const TShopSaleInfo& shop);
// The full name as the balloon shows it: lines of 8 characters.
QString fnBalloonText(const QString& name);
