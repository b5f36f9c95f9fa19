#pragma once

#include <array>

#include "Agent/Shop/uBreakTimeRules.h"
#include "Agent/Shop/ui/uShopTimeScreen.h"

class QLabel;
class QTimer;

// The break-time screen "브레이크 타임 설정": the weekdays ticked and added
// get a row with a break, edited in the time boxes, copied from the first
// row, deleted, checked against the day's hours and saved. The rules live in
// TBreakTimeRules; this shows them.
class TfrmBreakTimeSetting : public TShopTimeScreen
{
    Q_OBJECT

public:
    explicit TfrmBreakTimeSetting(QWidget* owner);

    TBreakTimeRules& Rules() { return FRules; }

    // A weekday row's own controls; its time boxes are the picker's. Row 1
    // has no same-as-first-row tick.
    struct TRowControls
    {
        QWidget* PanDay = nullptr;
        TImage* ImgDay = nullptr;
        QLabel* LbChkDay = nullptr;
        TImage* ImgSame = nullptr;
        QLabel* LbSame = nullptr;
        TImage* ImgDelete = nullptr;
    };
    const TRowControls& RowControls(int32_t row) const { return FRows.at(static_cast<size_t>(row - 1)); }

    // Row 0 is "전체".
    void Img_totMouseDown(int32_t row);
    void Img_AddClick();
    void Img_Delete1Click(int32_t row);
    void Img_Same2MouseDown(int32_t row);
    void Img_SaveClick() override;

    TImage* Img_tot;
    QLabel* Lb_Chk_tot;
    TImage* Img_Add;
    QWidget* Pan_BreakTimeSetting_List;
    QTimer* tmBreakTimeInfo;

protected:
    bool fnResponse(int msg, const QString& reply) override;
    void prResetStep() override;
    // Ticks, labels, rows stacked from the top, the rows' panel.
    void prShowRows() override;
    QWidget* fnRowPanel(int32_t row) const override { return RowControls(row).PanDay; }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void prBuildRow(int32_t row);
    void WMResponseBreakTimeInfo(const QString& reply);
    void prShowTicks();

    TBreakTimeRules FRules;
    std::array<TRowControls, cWeekdayCount> FRows;
};
