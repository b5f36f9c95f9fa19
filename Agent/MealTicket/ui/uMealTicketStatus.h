#pragma once

#include <cstdint>
#include <functional>

#include <QTimer>
#include <QWidget>

#include "Agent/Common/uTypeDef.h"

class QLabel;
class QFrame;
class TImage;
class TfrmMealTicketList;

// The meal-ticket tab's status page: today's count of used tickets (or of
// zero-leftover scans) with the latest tickets beside it, the scanner's
// state and heartbeat as the main window writes them, the internet state,
// the damaged-database notice, and the scanner, mode and scan-mode buttons.
class TfrmMealTicketStatus : public QWidget
{
    Q_OBJECT

public:
    static constexpr int32_t cBottomHeight = 81;
    // Both sides of a wrapped scanner text keep this margin.
    static constexpr int32_t cStateMargin = 8;

    explicit TfrmMealTicketStatus(QWidget* AParent);
    ~TfrmMealTicketStatus() override;

    void InitForm();
    // Reloads on the next timer tick.
    void RefreshForm();
    void SyncInternetStatus(bool AConnected);
    // After the scanner state text was changed.
    void FitScannerStateLabel();
    // After the damaged-database texts were set.
    void FitSQLiteMalformedLabel();
    void SetScannerSettingButton();

    // The main window's part: the scanner's state and last heartbeat, and
    // the damaged-database notice in place of the state.
    void prSetScannerState(const QString& AText);
    void prSetScannerHeartbeat(const QString& AText);
    void prShowSQLiteMalformed(const QString& AFirst, const QString& ASecond);
    void prHideSQLiteMalformed();

    // A press on a scan-mode image: that mode chosen, saved and reloaded.
    void prChooseScanMode(TMealTicketScanMode AMode);
    TMealTicketScanMode MealTicketScanMode() const { return FMealTicketScanMode; }
    TfrmMealTicketList* MealTicketList() const { return FFrmMealTicketList; }

    // What the two setting buttons open: the scanner dialog, and the
    // management tab's mode button. The scanner dialog by default; the mode
    // button does nothing until the tab sets it.
    std::function<void()> FShowScannerSetting;
    std::function<void()> FPOSModeSetting;
    // The internet state at the first showing.
    std::function<bool()> FCheckNetworkAlive;

    QWidget* Pan_Left;
    QWidget* pnlMealTicketCount;
    QWidget* pnlMealTicketCountBak;
    QLabel* lblCountComment;
    QLabel* lblMealTicketCount;
    QLabel* lblScannerState;
    QLabel* lblScannerHeartbeat;
    QLabel* lblSQLiteMalformed1;
    QLabel* lblSQLiteMalformed2;
    QLabel* lblInternetDisconnected;
    QWidget* pnlBottom;
    QWidget* PanPOSModeSetting;
    TImage* ImgPOSModeSetting;
    QWidget* PanScannerSetting;
    TImage* Img_Scanner_Setting;
    QWidget* PanScanMode;
    TImage* Img_ScanMode;
    TImage* Img_UseScanMode;
    TImage* Img_ESGScanMode;
    QFrame* ShpScanMode;
    QTimer tmRefresh;

protected:
    void showEvent(QShowEvent* AEvent) override;
    void resizeEvent(QResizeEvent* AEvent) override;

private:
    void prBuild();
    void prBuildBottom();
    void tmRefreshTimer();
    // Steps 4 and 5 of the initialisation: the count panel centred, the
    // scanner text below it; the bar counts only while visible.
    void prRelayout(bool ACountBottomAlways);
    void prAlignColumns();
    void prAlignBottomPanels();
    void prSetBottomVisible();
    void prShowScanModeImages();
    void Img_Scanner_SettingClick();
    void ImgPOSModeSettingClick();

    TfrmMealTicketList* FFrmMealTicketList;
    TMealTicketScanMode FMealTicketScanMode = mtsUSE;
    bool FShown = false;
};
