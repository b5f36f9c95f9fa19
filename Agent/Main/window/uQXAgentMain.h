#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include <QMap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "Agent/Main/window/uMainWindowParts.h"
#include "Platform/Messages.h"

class QDialog;
class QFrame;
class QLabel;
class QScreen;
class TCopyDataServer;
class TImage;
class TMessageEvent;
class TModalOverlay;
class TPanelSlider;

// The lamps of the version panel and their states; a lamp keeps the panel's
// colour until its first report.
enum TLamp : int32_t { lpNetwork, lpOTS, lpNWS, lpCount };
enum TLampState : int32_t { lsUnknown, lsOn, lsOff };

// The agent's one main window: the target of every worker's messages, the
// lamps and open status of the title bar, the order tabs, and the popups
// those messages lead to, each opened through its one-shot timer.
class TfrmQXAgentMain final : public QWidget, private TScannerStateView
{
    Q_OBJECT

public:
    explicit TfrmQXAgentMain(TMainWindowContext context, QWidget* parent = nullptr);
    ~TfrmQXAgentMain() override;

    THandle fnHandle() const { return FReceiver.fnHandle(); }
    // The first showing's work: push channel, tabs, first list, notices.
    void FormShow();
    // Closes without asking, logout included: the session ends.
    void prEndSession();
    bool fnClosed() const { return FClosed; }

    // Copy-data from other programs of the user; the answer.
    qint64 fnCopyData(quint32 code, const QByteArray& payload);
    // A restart hands the copy-data link over with the single-instance lock
    // and takes it back with the lock.
    void prCloseCopyDataLink();
    void prReopenCopyDataLink();

    // Title bar and tab bar
    void img_CloseClick();
    void img_MinimizeClick();
    void img_OpenSettingClick();
    void Img_Boss_ShortCutClick();
    void SelectTab(TTabKind kind);
    void pnlOnProgressClick(TTabKind kind);
    void lblOpenStatusDblClick();
    void RepaintOpenStatus();
    void pnlScannerStateClick();
    void pnlPrinterMenuLinkClick();

    // What the window shows, for its users and tests.
    TLampState fnLampState(TLamp lamp) const { return FLampStates[size_t(lamp)]; }
    TTabForm* fnTabForm(TTabKind kind) const { return FTabForms[size_t(kind)].get(); }
    TTabKind fnCurrentTab() const { return FCurrentTab; }
    TPopUpKindWindow* fnOpenPopUp(TPopUpKind kind) const { return FOpenPopUps[size_t(kind)]; }
    bool fnFirstRefresh() const { return FFirstRefresh; }
    QString fnOpenStatusText() const;
    QWidget* fnScannerBanner() const { return pnlScannerState; }
    QWidget* fnMenuLinkBanner() const { return pnlPrinterMenuLink; }
    QWidget* fnNoticeLayer() const { return pnlNoticePopUpParent; }
    QWidget* fnPopUpLayer() const { return pnlPopUpParent; }
    // The barcode scanners, while they are used.
    TMainWindowScanners* fnScanners() const { return FScanners.get(); }
    // The login notices by PopupId, also those never shown.
    QStringList fnNoticePopUpIds() const { return FNoticePopUpList.keys(); }

    QTimer tmRefreshAll;
    QTimer tmLayerPopup;
    QTimer tmRestoreWindow;
    QTimer tmRestoreFromWidget;
    QTimer tmDisplayChange;
    QTimer tmMessagePopUp;
    QTimer tmNoUpdateFile;
    QTimer tmUpdateFailed;
    QTimer tmNeedRerun;
    QTimer tmBizStatus;
    QTimer tmBizStatusList;
    QTimer tmBizStatusAutoCancel;
    QTimer tmCumulativeError;
    QTimer tmNetworkError;
    QTimer tmPopUpHtml;
    QTimer tmPopUpDeliveryFail;
    QTimer tmPopUpDeliveryCancel;
    QTimer tmBossNotification;
    QTimer tmCurrentTime;

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    // Construction (uQXAgentMain.cpp)
    void FormCreate();
    void prCreateControls();
    void prCreateTitleBar();
    void prCreateTabBar();
    void prLayoutMainArea();
    void prCreateTimers();
    void prWatchScreen(QScreen* screen);
    void prLayoutTabs();
    void CreateTabForms();
    void FreeTabForms();
    bool FormCloseQuery();
    void FormClose();
    QString fnCopyDataLinkName() const;
    void prPaintLamp(TLamp lamp, TLampState state);
    void prShowCurrentTime();
    void prBringToFront();
    void prHideWidget();
    void prSlideBanner(QWidget* banner, int target, std::function<void()> done = {});
    void prShowMenuLinkBanner();
    void prHideMenuLinkBanner();

    // Barcode scanners (uQXAgentMainScanners.cpp)
    void StartBarcodeScanner();
    void WMBarcodeScanResult(TMessageEvent& message);
    TMealTicketStatusPort* fnStatusPage() override;
    void prShowScannerBanner(const QString& text, bool waiting) override;
    void prClosePopUps() override;
    void prShowScanResultPopUp(const TScanResult& result) override;
    void prScannersChanged() override;

    // Messages and timers (uQXAgentMainMessages.cpp)
    void prHandleMessage(TMessageEvent& message);
    void WmBizStatus(int32_t code, qintptr wParam);
    void WMBizStatusList(TMessageEvent& message);
    void WmRefreshAllOrder();
    void WmRefresAllOrderFailure();
    void WMRegDeliveryAgent(TMessageEvent& message);
    void WMRefreshCookDeliveryTime();
    void WmRefreshMenuLink(TMessageEvent& message);
    void WmSqliteMalformed(bool damaged);
    void prNoticeMessage(const char* handler, const QString& received, TPopUpKind kind, QString& field,
                         const QString& text, QTimer& timer);
    void prPowerBroadcast(int32_t code);
    void prWidget(const char* what, const std::function<void(TWidgetLinkPort&)>& action);
    void prTab(TTabKind kind, const std::function<void(TTabForm&)>& action);
    bool fnPopUpKindOpen(TPopUpKind kind) const { return fnOpenPopUp(kind) != nullptr; }
    void prClosePopUpsExcept(std::optional<TPopUpKind> keep);
    // The one-shot pattern's second half: updates the open window of the
    // kind, or opens it modally; its modal result when it was opened.
    std::optional<int> fnShowPopUpKind(TPopUpKind kind, const std::function<void(TPopUpKindWindow&)>& fill);
    void prShowMessage(const QString& text);

    void tmLayerPopupTimer();
    void ShowNoticePopUpPanel(QWidget* form);
    void ShowPopUpPanel(QWidget* form);
    void prShowOnLayer(QWidget* layer, QWidget* form);
    void NoticePopUpClosed(QWidget* closing);
    void PopUpPanelClosed();
    void tmRefreshAllTimer();
    void tmRestoreFromWidgetTimer();
    void tmUpdateFailedTimer();
    void tmNeedRerunTimer();
    void tmBizStatusTimer();
    void tmBizStatusListTimer();
    void tmBizStatusAutoCancelTimer();
    void tmCumulativeErrorTimer();
    void tmNetworkErrorTimer();
    void tmPopUpHtmlTimer();
    void tmPopUpDeliveryFailTimer();
    void tmPopUpDeliveryCancelTimer();
    void tmBossNotificationTimer();

    TMainWindowContext FContext;
    TMessageReceiver FReceiver{this};
    std::unique_ptr<TCopyDataServer> FCopyData;
    std::unique_ptr<TModalOverlay> FOverlay;
    std::unique_ptr<TWidgetLinkPort> FWidgetLink;
    std::unique_ptr<TMainWindowScanners> FScanners;
    std::array<std::unique_ptr<TTabForm>, tkCount> FTabForms;
    std::array<TPopUpKindWindow*, pkCount> FOpenPopUps{};
    std::array<TLampState, lpCount> FLampStates{};
    TTabKind FCurrentTab = tkOnProgress;
    TPanelSlider* FScannerSlider;
    TPanelSlider* FMenuLinkSlider;
    bool FClosed = false;
    bool FClosing = false;
    bool FDragging = false;

    // The run mode this start had, for the login notices.
    const bool FStartedRerunOrAutoLogout;
    QMap<QString, QPointer<QWidget>> FNoticePopUpList;

    bool FFirstRefresh = false;
    QString FBizStatusMsg;
    QString FChangePickUpTimeMsg;
    QString FDeliveryCallError;
    QString FCancelDeliveryMsg;
    QString FBossNotification;
    QString FPopUpMsg;
    int32_t FNoAcptTmpStopCnt = 0;
    int32_t FAutoCancelTag = 0;
    QString FUpdateError;

    // Controls
    QWidget* PanBackMain;
    QWidget* pnlTitle;
    TImage* imgLogoPKDSmall;
    QFrame* idOpenStatus;
    QLabel* lblOpenStatus;
    QLabel* lblCurrentTime;
    TImage* Img_Accepting_Order;
    TImage* img_NearbyDeliveryOrder;
    TImage* img_OpenSetting;
    TImage* img_Menu_Sold_Out;
    TImage* Img_Boss_ShortCut;
    TImage* img_Minimize;
    TImage* img_Close;
    QWidget* pnlLeft;
    std::array<QWidget*, tkCount> FTabPanels{};
    std::array<QLabel*, tkCount> FTabLabels{};
    QWidget* pnlVersion;
    QLabel* lblVersion;
    std::array<QFrame*, lpCount> FLampIndicators{};
    std::array<QLabel*, lpCount> FLampLabels{};
    QWidget* pnlMain;
    QWidget* pnlScannerState;
    QWidget* pnlPrinterMenuLink;
    QWidget* pnlNoticePopUpParent;
    QWidget* pnlPopUpParent;
};

// Delivers an event, catching what escapes its handler: the exception is
// logged (DoApplicationException) and the program goes on. False then.
bool fnDeliverCatching(const std::function<bool()>& deliver);
