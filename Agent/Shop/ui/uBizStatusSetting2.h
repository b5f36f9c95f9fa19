#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include <QTimer>

#include "Agent/Screens/uModalBase.h"
#include "Agent/Shop/uBizStatusSettingModel.h"

class QLabel;
class QScrollArea;
class TImage;
class TfrmBizStatusSettingPanel;

// The business status screen: every shop of the business in one scrolling
// list with its switches, and the top switch that pauses or reopens all of
// them. Every change is saved at once; a refused one is undone on screen.
class TfrmBizStatusSetting2 : public TfrmModalBase
{
    Q_OBJECT

public:
    explicit TfrmBizStatusSetting2(QWidget* owner, TJsonSend send = fnServiceJsonSend());
    ~TfrmBizStatusSetting2() override;

    // Repaints the main window's open status; run after every load and
    // every accepted save.
    void SetChangeOpenStatus(std::function<void()> value);
    // Loads the list again.
    void RefreshData();
    // The pause-until time of a pause: "YYYYMMDDHHNNSS", empty for
    // "계속 중지", nullopt when cancelled. The dialog brings its own dim
    // screen over this one.
    std::optional<QString> AskPauseTime();

    TImage* Img_Sales_Open = nullptr;
    QLabel* LB_StopTime = nullptr;
    QScrollArea* SB_ShopInfo = nullptr;
    TImage* Img_Scroll_Up = nullptr;
    TImage* Img_Scroll_Down = nullptr;
    TImage* Img_Close = nullptr;
    QTimer tmPatSto;

    const std::vector<TfrmBizStatusSettingPanel*>& fnRows() const { return FList; }
    // The pause dialog's stand-in for tests; the dialog when unset.
    void prSetAskPauseTime(std::function<std::optional<QString>()> ask) { FAskPauseTime = std::move(ask); }

protected:
    void InitControls() override;
    void ShowPnlProgressMessage(bool show) override;
    void DoLoadData(const QString& text) override;
    void DoRequestFailed() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void tmPatStoTimer();
    void prRebuildRows();
    void prApplyRows();
    void prRefreshTopSwitch();
    // Runs a change that may open the pause dialog, then repaints.
    void prRunChange(const std::function<TBizStatusSettingModel::TChangeOutcome()>& change);
    void prAfterChange(TBizStatusSettingModel::TChangeOutcome outcome);
    void Img_Sales_OpenMouseDown();
    void prScroll(int32_t step);
    void prRefreshScrollButtons();

    TBizStatusSettingModel FModel;
    std::function<std::optional<QString>()> FAskPauseTime;
    std::vector<TfrmBizStatusSettingPanel*> FList;
    QWidget* FRowsPanel = nullptr;
    // Depth of the changes running, and a reload that came in meanwhile.
    int32_t FChanging = 0;
    bool FRebuildHeld = false;
};
