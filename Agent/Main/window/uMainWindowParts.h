#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include <QString>

#include "Agent/Common/uTypeDef.h"
#include "Agent/Main/uMainWindowRules.h"
#include "Agent/Main/uMainWindowScanners.h"

class QDialog;
class QLabel;
class QWidget;
class TPowerSource;

// What the main window holds of the windows that other parts build: the tab
// forms, the popups it opens through the one-shot pattern, the widget link.
// Each part registers its own; until it has, the main window logs what it
// would have done and drops the payload.

// A tab form. Each tab overrides what it has; the rest does nothing.
class TTabForm
{
public:
    virtual ~TTabForm() = default;
    virtual QWidget* fnForm() = 0;

    // In-progress and finished tabs
    virtual void RefreshOrder() {}
    // After an order changed: a tab that can tell whether the change
    // concerns it refreshes only then.
    virtual void RefreshChangedOrders() { RefreshOrder(); }
    // The tab's label in the tab bar, for tabs that show a count there.
    virtual void SetCountLabel(QLabel* label) { Q_UNUSED(label); }
    virtual void prStartRefreshAll() {}  // tmRefreshAll
    // In-progress tab
    virtual void prStartRefreshBizStatus() {}         // tmRefrehsBizStatus
    virtual void prStartRefreshCookDeliveryTime() {}  // tmRefreshCookDeliveryTime (also management)
    virtual void SetFocusOrder(const QString& ordNo) { Q_UNUSED(ordNo); }
    virtual void SetAcceptOrder(const QString& ordNo) { Q_UNUSED(ordNo); }
    virtual void ShowUnrecognizedOrder() {}
    virtual void prViewOrderDetails(const QString& ordNo) { Q_UNUSED(ordNo); }
    // Meal-ticket tab
    virtual void RefreshForm() {}
    virtual void RefreshUsageTime() {}
    virtual void prSetNetworkAlive(bool alive) { Q_UNUSED(alive); }
    // The meal-ticket store's notices: shown with their two lines, or hidden.
    virtual void prShowStoreNotices(const QString& first, const QString& second) { Q_UNUSED(first); Q_UNUSED(second); }
    virtual void prHideStoreNotices() {}
    // Search tab
    virtual void prStartRefreshInit() {}  // tmRefreshInit
    // Barcode scanners: after the scanner list changed the management tab's
    // settings button follows it and the meal-ticket tab is laid out again
    // (also at its first showing); the meal-ticket status page shows the
    // scanner state and reloads after a scan result while it exists.
    virtual void SetScannerSettingButton() {}
    virtual void InitForm() {}
    virtual TMealTicketStatusPort* fnScannerStatusPage() { return nullptr; }
    // Management tab
    virtual void RefreshInit() {}
    virtual void prStartAutoLogout() {}  // tmAutoLogout: restart with "AUTOLOGOUT"
    virtual void prStartLogout() {}      // tmLogout: restart with "RELOGIN"
    virtual void RefreshDeliveryAgent() {}
    virtual void RefreshMenuLink() {}
    virtual void Img_Remote_SupportClick() {}
    // The application-mode button, also pressed from the meal-ticket tab.
    virtual void Img_POS_Mode_SettingClick() {}
};

enum TTabKind : int32_t { tkOnProgress, tkOnFinish, tkOnMealTicket, tkOnSearch, tkOnManagement, tkCount };

using TTabFormFactory = std::function<std::unique_ptr<TTabForm>(QWidget* parent)>;

// A popup of one kind while the main window has it: created with the main
// window as owner, updated while open, shown modally.
class TPopUpKindWindow
{
public:
    virtual ~TPopUpKindWindow() = default;
    virtual QDialog* fnDialog() = 0;
    // The kind's payload (text, or the Tag of the auto-cancel popup's start
    // button), at creation and again while it is open.
    virtual void prSetContent(const QString& content) { Q_UNUSED(content); }
    virtual void prSetTag(int32_t tag) { Q_UNUSED(tag); }
    // What it shows, for re-opening it after a restore from the widget.
    virtual QString fnContent() const { return {}; }
    // The business status screen: reloads its list.
    virtual void RefreshData() {}
    // The business status screen: what repaints the open status after
    // each load and each accepted save.
    virtual void prSetChangeOpenStatus(std::function<void()> changeOpenStatus) { Q_UNUSED(changeOpenStatus); }
};

// The modal result of a popup's second choice (the auto-cancel popup's
// "open the status screen").
inline constexpr int cModalResultYes = 6;

using TPopUpKindFactory = std::function<std::unique_ptr<TPopUpKindWindow>(QWidget* owner)>;

// The embedded forms of the popup layers: a login notice, and the
// customer-notification time guide. Created as children of the layer;
// onClose runs when the form closes.
using TNoticePopUpFactory =
    std::function<QWidget*(QWidget* layer, const TNoticeData& notice, std::function<void()> onClose)>;
using TLayerFormFactory = std::function<QWidget*(QWidget* layer, std::function<void()> onClose)>;

// The companion widget's manager (its own part builds it).
class TWidgetLinkPort
{
public:
    virtual ~TWidgetLinkPort() = default;
    virtual void WidgetNewOnOff(bool on) = 0;
    virtual void ShowNotifyWindow(const QString& ordNo, bool cookStart) = 0;
    virtual void CloseNotifyWindow(const QString& ordNo) = 0;
    virtual void CloseWaitProcess() = 0;
    virtual void prHideWidget() = 0;
    // Shown with its new-order mark on or off.
    virtual void prShowWidget(bool newOrders) = 0;
    // The widget's own link, from its start message.
    virtual void prSetWidgetWindow(const QString& link) = 0;
};

// What the main window takes from the program around it.
struct TMainWindowContext
{
    // The data module's push channel and order lists.
    std::function<void(const QString& host, int32_t port)> FConnectWebSocket;
    std::function<void()> FForceReconnectWebSocket;
    std::function<void(bool normal)> FDisconnectWebSocket;
    std::function<void(const TRequestOrder& item)> FRequestOrderList;
    std::function<void()> FStartSendNotProcMealTicketThread;
    std::function<void()> FStartMenuLinkCheck;
    // The synchronous logout request at close.
    std::function<bool()> FLogout;
    // The network watch's state at creation.
    std::function<bool()> FNetworkAlive;
    // True while orders arrive over the push channel (no list polling).
    std::function<bool()> FIsPushMode;
    // True when orders of the widget's kinds wait for acceptance.
    std::function<bool()> FHasWaitingOrders;
    // Starts the business-status threads once, reporting to the window.
    std::function<void(THandle target)> FStartBizStatusThreads;
    // Ends the program (the update's restart).
    std::function<void()> FTerminateApplication;
    // The system's sleep notices; none when not given.
    std::shared_ptr<TPowerSource> FPowerSource;
    // The copy-data link the window answers on; the main window's by default.
    QString FCopyDataLink;
    std::array<TTabFormFactory, tkCount> FTabForms;
    std::array<TPopUpKindFactory, pkCount> FPopUps;
    std::function<std::unique_ptr<TWidgetLinkPort>()> FWidgetLink;
    // The barcode scanner service; the one of the settings when not given.
    std::function<std::unique_ptr<TCCoreScanner>()> FCoreScanner;
    // How long a scan result shows before the scanner waits again.
    int32_t FScannerResetMs = cScannerResetMs;
    TNoticePopUpFactory FNoticePopUp;
    TLayerFormFactory FCustNotificationTime;
};
