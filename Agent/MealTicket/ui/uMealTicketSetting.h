#pragma once

#include <array>
#include <cstdint>

#include <QWidget>

class TImage;
class TfrmMealTicketAlarmSetting;
class TfrmMealTicketPOSSetting;
class TfrmMealTicketPrinterSet;
class TfrmMealTicketTimeSetting;

// "식권설정": the four meal-ticket settings pages, each on a panel of its
// own, switched by a row of four picture tabs. It keeps no settings itself.
class TfrmMealTicketSetting : public QWidget
{
    Q_OBJECT

public:
    static constexpr int32_t cTabBarHeight = 89;
    enum TSettingTab : int32_t { stTimeSetting = 0, stPOSSetting, stPrinterSetting, stAlarmSetting, stCount };

    explicit TfrmMealTicketSetting(QWidget* AParent);
    ~TfrmMealTicketSetting() override;

    void InitForm();
    // Always tab 1 with fresh data.
    void RefreshForm();
    // The service changed the usable hours: the page in front reloads,
    // unless it is the printer page.
    void RefreshUsageTime();
    // A press on tab 0 to 3, the one in front included.
    void prTabPressed(int32_t ATab);
    TSettingTab FrontTab() const { return FOnTab; }

    QWidget* Pan_Tab;
    std::array<TImage*, stCount> Img_MealTicketSettingTab {};
    std::array<QWidget*, stCount> FPagePanels {};
    TfrmMealTicketTimeSetting* frmMealTicketTimeSetting;
    TfrmMealTicketPOSSetting* frmMealTicketPOSSetting;
    TfrmMealTicketPrinterSet* frmMealTicketPrinterSet;
    TfrmMealTicketAlarmSetting* frmMealTicketAlarmSetting;

protected:
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    void prLayoutPanels();
    void prRefreshPage(TSettingTab ATab);

    TSettingTab FOnTab = stTimeSetting;
};
