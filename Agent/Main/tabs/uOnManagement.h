#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include <QTimer>
#include <QWidget>

#include "Agent/Main/uOnManagementRules.h"
#include "Agent/Widgets/uModalScreens.h"

class QDialog;
class QLabel;
class QLineEdit;
class TImage;
class TUpdateHandOver;

// What the management tab takes from the program around it.
struct TOnManagementServices {
    // The screens its tiles and buttons open.
    std::shared_ptr<TModalScreens> FScreens;
    // The restart (the main window's lock and link hand-over).
    std::function<void(bool AReLogin)> FRestart;
    std::function<void(bool start)> FStartAutoOrderAcceptThread;
    std::shared_ptr<TUpdateHandOver> FUpdateHandOver;
    // The access keypad of that screen type with that caption (empty: its
    // own); its modal result.
    std::function<int(QWidget* owner, int32_t screenType, const QString& caption)> FShowAccessKeypad;
    std::function<std::optional<TTopNotice>()> FSelectTopNotice = fnSelectTopNotice;
    std::function<bool(const QString& url)> FOpenUrl;
    std::function<void(QWidget* owner, const QString& text)> FShowMessage;
    std::function<bool(QWidget* owner, const QString& text)> FConfirm;
};

// The shop-management tab of the main window: tiles that open the settings
// screens, the switches of the widget, the order popup and the automatic
// login, the widget's transparency, the top notice, the owner site, the
// customer centre and the bottom row of buttons. It owns the restart
// timers through which every part of the program asks for a restart.
class TfrmOnManagement final : public QWidget {
    Q_OBJECT

public:
    // The tiles in the order they stand.
    enum TTile : int32_t {
        tlPrint,
        tlReceipt,
        tlLabelPrint,
        tlKitchenPrinterMenuLink,
        tlCookNDeliTime,
        tlBeepSound,
        tlDeliveryAgent,
        tlBusinessTime,
        tlBreakTime,
        tlHoliday,
        tlCount
    };

    TfrmOnManagement(QWidget* AOwner, TOnManagementServices AServices);
    ~TfrmOnManagement() override;

    void RefreshInit();
    void SetScannerSettingButton();
    void RefreshDeliveryAgent();
    void RefreshMenuLink();
    void Logout(bool AReLogin);
    void SelectTopNotice();

    // Clicks, also for the main window and the meal-ticket screens.
    void Img_POS_Mode_SettingClick();
    void Img_Remote_SupportClick();
    void Img_Admin_SettingClick();
    void Img_PCA_UpdateClick();
    void Img_LogoutClick();
    void Img_NoticeAllClick();
    void Lb_TopNoticeClick();
    void lblBossLinkClick();
    void btnBossAutoLoginClick();
    void lbOpenSourceClick();
    void Img_Scanner_SettingClick();
    void TileClick(TTile ATile);

    // The notice number the title stands for; 0 while none.
    int32_t fnNoticeNo() const { return FNoticeNo; }

    std::array<TImage*, tlCount> FTileBacks {};
    std::array<QLabel*, tlCount> FTileLabels {};
    QLabel* Lb_Widget;
    TImage* Img_Widget_On;
    TImage* Img_Widget_Off;
    QLabel* Lb_Trans;
    TImage* Img_Minus;
    QLineEdit* Ed_Trans;
    TImage* Img_Plus;
    QLabel* lb_Alert_Pan;
    TImage* Img_Alert_Pan_On;
    TImage* Img_Alert_Pan_Off;
    QLabel* Lb_Login;
    TImage* Img_Login_On;
    TImage* Img_Login_Off;
    TImage* Img_Logout;
    QLabel* Lb_Important;
    QLabel* Lb_TopNotice;
    TImage* Img_NoticeAll;
    QLabel* Lb_Link1;
    QLabel* Lb_Link2;
    QLabel* lblBossLink;
    QLabel* Lb_Link3;
    TImage* btnBossAutoLogin;
    QLabel* lblOpCenterTel;
    QLabel* lblOpCenterTm;
    QLabel* lbOpenSource;
    TImage* Img_Scanner_Setting;
    TImage* Img_POS_Mode_Setting;
    TImage* Img_PCA_Update;
    TImage* Img_Remote_Support;
    TImage* Img_Admin_Setting;

    QTimer tmLogout;
    QTimer tmAutoLogout;
    QTimer tmGoPrinterSetting;
    QTimer tmRefreshCookDeliveryTime;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void prCreateTiles();
    void prCreateSwitches();
    void prCreateNoticeRow();
    void prCreateLinks();
    void prCreateBottomRow();
    void prCreateTimers();
    void prShowSwitch(TImage* on, TImage* off, bool value);
    void prShowSwitches();
    void prLayoutLinks();
    void prShowTopNotice(const TTopNotice& notice);
    void prResetTopNotice();
    void prStepTransparency(int32_t step);
    void GoPrinterSettingProc(QDialog* ASender);
    std::optional<int> fnShowScreen(TModalScreenKind kind, const std::function<void(QDialog&)>& prepare = {});
    void prShowMessage(const QString& text);
    QWidget* fnMainForm() const;

    TOnManagementServices FServices;
    int32_t FNoticeNo = 0;
};
