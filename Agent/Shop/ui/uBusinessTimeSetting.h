#pragma once

#include <array>

#include "Agent/Shop/uBusinessTimeRules.h"
#include "Agent/Shop/ui/uShopTimeScreen.h"

class QLabel;
class QTimer;

// The business-hours screen "영업시간 설정": the shop's opening hours, one
// schedule for every day or one per weekday, each day open from a start to
// an end or 24 hours. The rules live in TBusinessTimeRules; this shows them.
class TfrmBusinessTimeSetting : public TShopTimeScreen
{
    Q_OBJECT

public:
    explicit TfrmBusinessTimeSetting(QWidget* owner);

    TBusinessTimeRules& Rules() { return FRules; }

    // A weekday row's own controls; its time boxes are the picker's.
    struct TRowControls
    {
        QLabel* LbDay = nullptr;
        QWidget* PanDay = nullptr;
        TImage* ImgWholeDay = nullptr;
        QWidget* PanDayRight = nullptr;
    };
    const TRowControls& RowControls(int32_t row) const { return FRows.at(static_cast<size_t>(row - 1)); }

    void Img_Weekend_MouseDown(TImage* sender);
    void Img_Whole2MouseDown(int32_t row);
    void Img_SaveClick() override;

    QWidget* Pan_BusinessTimeSetting_List;
    TImage* Img_Weekend_N;
    TImage* Img_Weekend_Y;
    QTimer* tmBusinessTimeInfo;
    QTimer* tmBusinessTimeInfoDetail;

protected:
    bool fnResponse(int msg, const QString& reply) override;
    void prResetStep() override;
    // Labels, 24-hour pictures, tops and visibility of the seven rows.
    void prShowRows() override;
    QWidget* fnRowPanel(int32_t row) const override { return RowControls(row).PanDay; }

private:
    void prBuildRow(int32_t row);
    void WMResponseBusinessTimeWeekInfo(const QString& reply);
    void WMResponseBusinessTimeInfo(const QString& reply);
    // The display step: rows, mode buttons, the rows' panel.
    void prDisplay();
    void prSetModeButtons(bool enabled);

    TBusinessTimeRules FRules;
    std::array<TRowControls, cWeekdayCount> FRows;
};
