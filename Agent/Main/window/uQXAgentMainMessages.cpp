/*
 * Routes the window's custom messages and other programs' copy-data requests to handlers that
 * repaint the lamps and open status, pass work to the tab forms or the widget link, and schedule
 * popups. Messages enter through event() and go to prHandleMessage. A notice first stores its text
 * in a field, closes every popup but one of its own kind, and starts a one-shot timer. That
 * timer's handler later reads the field and calls fnShowPopUpKind, which refills an open window of
 * that kind or opens a new modal one. FOpenPopUps is the state they all share: it records the open
 * window of each kind while its modal loop runs, and tmRestoreFromWidgetTimer reads it to reopen
 * the same popup after a restore.
 */
#include "uQXAgentMain.h"

#include <exception>

#include <QApplication>
#include <QDialog>
#include <QLabel>

#include "Agent/Common/uBizStatusList.h"
#include "Agent/Common/uCurrentDateTime.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Common/uPrinterSettingsFile.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Common/uSoundManager.h"
#include "Agent/Common/uSystem.h"
#include "Agent/Widgets/uMessagePopUp.h"
#include "Agent/Widgets/uPopUpScreen.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Server/uLoginSettings.h"

namespace {

const QString cTag = QStringLiteral("uQXAgentMain");

// Log tags are the fixed prefix, a dot and the handler name, e.g. "uQXAgentMain.WmBizStatus".
QString fnHandlerTag(const char* handler)
{
    return cTag + QLatin1Char('.') + QLatin1String(handler);
}

QString fnPayloadText(const TMessageEvent& message)
{
    // A message that carries no QString payload yields an empty string, so handlers never need a
    // null check.
    const QString* text = message.fnPayload<QString>();
    return text ? *text : QString();
}

void prPlayErrorSound()
{
    // With no sound manager installed the sound is skipped and nothing else changes.
    if (TSoundManager* manager = gSoundManager.load())
        manager->PlaySoundOnce(stError);
}

} // namespace

// A std::exception and any other thrown value are logged under the same tag. The delivery's own
// result is returned only when it finishes normally; a throw always gives false.
bool fnDeliverCatching(const std::function<bool()>& deliver)
{
    try {
        return deliver();
    } catch (const std::exception& error) {
        prWriteLog(llError, fnLogText(QStringLiteral("ufrmQXAgentMain.DoException"), QString::fromLocal8Bit(error.what())));
    } catch (...) {
        prWriteLog(llError, fnLogText(QStringLiteral("ufrmQXAgentMain.DoException"), QStringLiteral("unknown exception")));
    }
    return false;
}

bool TfrmQXAgentMain::event(QEvent* event)
{
    // Only event types from WM_USER + 256 through WM_SHOWACCEPTINGORDER that are really
    // TMessageEvent are handled here. Any other event, including a plain event whose type falls in
    // that range, goes to QWidget::event. True means consumed, even when prHandleMessage drops the
    // message.
    const int type = event->type();
    if (type < WM_USER + 256 || type > WM_SHOWACCEPTINGORDER)
        return QWidget::event(event);
    auto* message = dynamic_cast<TMessageEvent*>(event);
    if (!message)
        return QWidget::event(event);
    prHandleMessage(*message);
    return true;
}

void TfrmQXAgentMain::prWidget(const char* what, const std::function<void(TWidgetLinkPort&)>& action)
{
    // Without a widget link the action is logged under the name in `what` and lost; it is not kept
    // for later.
    if (FWidgetLink)
        action(*FWidgetLink);
    else
        prWriteLog(llNone, fnLogText(cTag + QStringLiteral(".prWidget"),
                                     QStringLiteral("No widget link: %1 dropped.").arg(QLatin1String(what))));
}

void TfrmQXAgentMain::prTab(TTabKind kind, const std::function<void(TTabForm&)>& action)
{
    // A tab form that does not exist yet, or no longer exists, makes the action a silent no-op.
    if (TTabForm* tab = FTabForms[size_t(kind)].get())
        action(*tab);
}

void TfrmQXAgentMain::prHandleMessage(TMessageEvent& message)
{
    const int msg = message.fnMsg();
    // The result defaults to 1 (handled); only the default branch sets 0, which lets the sender
    // tell an unhandled message.
    message.prSetResult(1);
    switch (msg) {
    case WM_WIDGETNEWONOFF:
        // Only an lParam of exactly 1 switches on; every other value switches off.
        prWidget("WM_WIDGETNEWONOFF", [&](TWidgetLinkPort& link) { link.WidgetNewOnOff(message.fnLParam() == 1); });
        break;
    case WM_WIDGETNOTIFYNEW:
    case WM_WIDGETNOTIFYCOOKSTART:
        // Both messages share one log name; the flag tells the widget which of the two it was.
        prWidget("WM_WIDGETNOTIFYNEW", [&](TWidgetLinkPort& link) {
            link.ShowNotifyWindow(fnPayloadText(message), msg == WM_WIDGETNOTIFYCOOKSTART);
        });
        break;
    case WM_WIDGETNOTIFYCLOSE:
        prWidget("WM_WIDGETNOTIFYCLOSE",
                 [&](TWidgetLinkPort& link) { link.CloseNotifyWindow(fnPayloadText(message)); });
        break;
    case WM_AUTOLOGOUTRELOGIN:
        prWriteLog(llNone, QStringLiteral("자동로그아웃&자동로그인 처리 메시지가 수신되었습니다."));
        prTab(tkOnManagement, [](TTabForm& tab) { tab.prStartAutoLogout(); });
        break;
    case WM_BIZSTATUS: WmBizStatus(int32_t(message.fnLParam()), message.fnWParam()); break;
    case WM_BIZSTATUSLIST: WMBizStatusList(message); break;
    case WM_REFRESHALLORDER: WmRefreshAllOrder(); break;
    case WM_REFRESALLORDERFAILURE: WmRefresAllOrderFailure(); break;
    case WM_REFRESHALLORDERREQUEST:
        prWriteLog(llWarning, fnLogText(fnHandlerTag("WmRefreshAllOrderRequest"),
                                        QStringLiteral("전체 주문목록 갱신 요청 알림이 수신되어 전체 주문이 갱신됩니다.")));
        tmRefreshAll.start();
        break;
    case WM_VIEWORDERDETAILS:
        prTab(tkOnProgress, [&](TTabForm& tab) { tab.prViewOrderDetails(fnPayloadText(message)); });
        break;
    case WM_FORCERECONNECTWEBSOCKET:
        prWriteLog(llNone, QStringLiteral("웹소켓 강제 재접속 처리 메시지가 수신되었습니다."));
        // The reconnect callback is optional in the context; without it the message is only
        // logged.
        if (FContext.FForceReconnectWebSocket)
            FContext.FForceReconnectWebSocket();
        break;
    case WM_CHANGEWEBSOCKETURL:
        prWriteLog(llNone, QStringLiteral("웹소켓 접속 URL이 변경되었습니다."));
        // The URL comes as the payload and the port as lParam. Both are stored before the
        // reconnect, so this reconnect and any later WM_CONNECTWEBSOCKET use them.
        gWebSocketUrl.prSet(fnPayloadText(message));
        gWebSocketPort.prSet(QString::number(message.fnLParam()));
        if (FContext.FForceReconnectWebSocket)
            FContext.FForceReconnectWebSocket();
        break;
    case WM_CONNECTWEBSOCKET:
        if (FContext.FConnectWebSocket)
            FContext.FConnectWebSocket(gWebSocketUrl.fnGet(), gWebSocketPort.fnGet().toInt());
        break;
    case WM_SESSIONEXPIRED: prTab(tkOnManagement, [](TTabForm& tab) { tab.prStartAutoLogout(); }); break;
    case WM_SERVICEFAILURE:
        // The service-failure popup exists only in PCA mode; other modes ignore the message.
        if (gApplicationMode != amPCA)
            break;
        prClosePopUpsExcept(pkLoginInServiceFail);
        tmCumulativeError.start();
        break;
    case WM_SERVICERECOVERED:
        if (TPopUpKindWindow* open = fnOpenPopUp(pkLoginInServiceFail))
            QMetaObject::invokeMethod(open->fnDialog(), &QDialog::reject, Qt::QueuedConnection);
        break;
    case WM_CHANGEPICKUPTIME:
        prNoticeMessage("WmChangePickUpTime", QStringLiteral("픽업시간 변경 알림이 수신되었습니다."), pkPopupHtml,
                        FChangePickUpTimeMsg, fnPayloadText(message), tmPopUpHtml);
        break;
    case WM_CANCELDELIVERY:
        prNoticeMessage("WmCancelDelivery", QStringLiteral("배달사 취소 알림이 수신되었습니다."), pkDeliveryCancelPopup,
                        FCancelDeliveryMsg, fnPayloadText(message), tmPopUpDeliveryCancel);
        break;
    case WM_DELIVERYCALLERROR:
        prNoticeMessage("WmDeliveryCallError", QStringLiteral("배달사 호출오류 알림이 수신되었습니다."),
                        pkDeliveryFailPopup, FDeliveryCallError, fnPayloadText(message), tmPopUpDeliveryFail);
        break;
    case WM_BOSSNOTIFICATION:
        prNoticeMessage("WMBossNotification", QStringLiteral("사장님 공지 알림이 수신되었습니다."), pkBossNotification,
                        FBossNotification, fnPayloadText(message), tmBossNotification);
        break;
    case WM_REGDELIVERYAGENT: WMRegDeliveryAgent(message); break;
    case WM_REFRESHCOOKDELIVERYTIME: WMRefreshCookDeliveryTime(); break;
    case WM_SQLITEMALFORMED: WmSqliteMalformed(message.fnWParam() != 0); break;
    // An OTS message moves only the OTS lamp, while the network messages below move both lamps.
    case WM_OTSDISCONNECTED: prPaintLamp(lpOTS, lsOff); break;
    case WM_OTSCONNECTED: prPaintLamp(lpOTS, lsOn); break;
    case WM_NETWORKDISCONNECTED:
    case WM_NETWORKCONNECTED: {
        const bool alive = msg == WM_NETWORKCONNECTED;
        prPaintLamp(lpNetwork, alive ? lsOn : lsOff);
        prPaintLamp(lpOTS, alive ? lsOn : lsOff);
        prTab(tkOnMealTicket, [alive](TTabForm& tab) { tab.prSetNetworkAlive(alive); });
        // Only a reconnect closes the internet-failure popup; a disconnect leaves that popup to
        // WM_NETWORKERRORPOPUP.
        if (TPopUpKindWindow* open = alive ? fnOpenPopUp(pkLoginInternetFail) : nullptr)
            QMetaObject::invokeMethod(open->fnDialog(), &QDialog::reject, Qt::QueuedConnection);
        break;
    }
    case WM_NETWORKERRORPOPUP:
        if (gApplicationMode != amPCA)
            break;
        prClosePopUpsExcept(pkLoginInternetFail);
        tmNetworkError.start();
        break;
    case WM_WEBSOCKETCONNECTED:
        prPaintLamp(lpNWS, lsOn);
        // Clearing FFirstRefresh after a new websocket connection lets WmRefresAllOrderFailure
        // retry the reload that follows.
        FFirstRefresh = false;
        tmRefreshAll.start();
        break;
    case WM_WEBSOCKETDISCONNECTED: prPaintLamp(lpNWS, lsOff); break;
    case WM_REFRESHMENULINK: WmRefreshMenuLink(message); break;
    case WM_SHOWMENULINKBANNER: prShowMenuLinkBanner(); break;
    case WM_HIDEMENULINKBANNER: prHideMenuLinkBanner(); break;
    case WM_FALLBACKUPDATERERUN:
        prWriteLog(llNone, QStringLiteral("Fallback 업데이트로 인해 프로그램을 재실행합니다."));
        // Same path as CD_DOWNLOADER_RERUN, except that open popups are not closed first.
        prBringToFront();
        tmNeedRerun.start();
        break;
    case WM_SHOWACCEPTINGORDER:
        // The accepting-order image shows only for a nonzero wParam outside MTC mode.
        Img_Accepting_Order->setVisible(message.fnWParam() != 0 && gApplicationMode != amMTC);
        break;
    case WM_BARCODESCANRESULT: WMBarcodeScanResult(message); break;
    case WM_RESETSCANNERSTATE:
        if (FScanners)
            FScanners->WMResetScannerState(int32_t(message.fnWParam()));
        break;
    case WM_REFRESHMEALTICKETUSAGETIME:
        // The usage time is refreshed only while the meal-ticket tab is the current one.
        if (FCurrentTab == tkOnMealTicket)
            prTab(tkOnMealTicket, [](TTabForm& tab) { tab.RefreshUsageTime(); });
        break;
    default:
        // A message without a handler here (the scanners' among them).
        prWriteLog(llNone, fnLogText(cTag + QStringLiteral(".prHandleMessage"),
                                     QStringLiteral("No handler for message %1; dropped.").arg(msg)));
        message.prSetResult(0);
        break;
    }
}

// Shared by four notice messages. The text must be stored before the timer starts, because the
// timer's handler reads the field. A second notice that arrives before the timer fires overwrites
// the field, so only the latest text is shown. Keeping the same kind open lets the timer refill
// it. For example, WM_BOSSNOTIFICATION stores its payload in FBossNotification and starts
// tmBossNotification, and tmBossNotificationTimer then shows it.
void TfrmQXAgentMain::prNoticeMessage(const char* handler, const QString& received, TPopUpKind kind, QString& field,
                                      const QString& text, QTimer& timer)
{
    prWriteLog(llNone, fnLogText(fnHandlerTag(handler), received + QLatin1Char(' ')));
    field = text;
    prClosePopUpsExcept(kind);
    timer.start();
}

void TfrmQXAgentMain::WmBizStatus(int32_t code, qintptr wParam)
{
    // The code is stored and the status repainted for every code. The popup choice comes after
    // that.
    gBizStatusCode = code;
    prWriteLog(llNone, fnLogText(fnHandlerTag("WmBizStatus"), QStringLiteral("영업정지 상태 코드가 성공적으로 수신되었습니다. (%1, %2)")
                                                                  .arg(code, 2, 10, QLatin1Char('0'))
                                                                  .arg(qint64(wParam), 2, 10, QLatin1Char('0'))));
    RepaintOpenStatus();
    // An open status-setting screen is refreshed instead of any popup being opened. Otherwise a
    // code of zero or less, or any nonzero wParam, ends the temp-stop popups. Code 11 opens the
    // auto-cancel popup with tag 0, and every other positive code opens the start popup, e.g. code
    // 3 with wParam 0 starts tmBizStatus.
    if (TPopUpKindWindow* statusScreen = fnOpenPopUp(pkBizStatusSetting2)) {
        statusScreen->RefreshData();
    } else if (code <= 0 || wParam != 0) {
        if (fnPopUpKindOpen(pkTempStopReasonStart) || fnPopUpKindOpen(pkTempStopReasonAutoCancel))
            prClosePopUpsExcept(std::nullopt);
    } else if (code == 11) {
        prClosePopUpsExcept(pkTempStopReasonAutoCancel);
        FAutoCancelTag = 0;
        tmBizStatusAutoCancel.start();
    } else {
        prClosePopUpsExcept(pkTempStopReasonStart);
        tmBizStatus.start();
    }
    prTab(tkOnProgress, [](TTabForm& tab) { tab.prStartRefreshBizStatus(); });
}

void TfrmQXAgentMain::WMBizStatusList(TMessageEvent& message)
{
    const TBizStatusListNotice* notice = message.fnPayload<TBizStatusListNotice>();
    // A notice without a result is ignored completely, and gBizStatusCode keeps its old value.
    if (!notice || !notice->Result)
        return;
    const QString text = notice->Text;
    gBizStatusCode = notice->Result->StatusCode;
    FNoAcptTmpStopCnt = notice->Result->NoAcptTmpStopCnt;
    prWriteLog(llNone, fnLogText(fnHandlerTag("WMBizStatusList"), QStringLiteral("영업정지 상태 코드가 성공적으로 수신되었습니다. (%1)")
                                                                      .arg(int32_t(gBizStatusCode), 2, 10, QLatin1Char('0'))));
    RepaintOpenStatus();
    if (TPopUpKindWindow* statusScreen = fnOpenPopUp(pkBizStatusSetting2)) {
        statusScreen->RefreshData();
    } else if (text.isEmpty()) {
        if (fnPopUpKindOpen(pkTempStopReasonSetting) || fnPopUpKindOpen(pkTempStopReasonAutoCancel))
            prClosePopUpsExcept(std::nullopt);
    } else if (FNoAcptTmpStopCnt <= 0) {
        FBizStatusMsg = text;
        prClosePopUpsExcept(pkTempStopReasonSetting);
        tmBizStatusList.start();
    } else {
        prClosePopUpsExcept(pkTempStopReasonAutoCancel);
        FAutoCancelTag = 1;
        tmBizStatusAutoCancel.start();
    }
    prTab(tkOnProgress, [](TTabForm& tab) { tab.prStartRefreshBizStatus(); });
}

void TfrmQXAgentMain::WmRefreshAllOrder()
{
    prWriteLog(llComplete,
               fnLogText(fnHandlerTag("WmRefreshAllOrder"), QStringLiteral("전체 주문 갱신이 성공적으로 수신되었습니다.")));
    fnRemoveOnePostedMessage(this, WM_REFRESHALLORDER);
    // Marks the first successful load, after which WmRefresAllOrderFailure stops retrying.
    FFirstRefresh = true;
    for (TTabKind kind : {tkOnProgress, tkOnFinish})
        prTab(kind, [](TTabForm& tab) { tab.RefreshChangedOrders(); });
}

void TfrmQXAgentMain::WmRefresAllOrderFailure()
{
    // It retries only before the first success, and only when the push-mode callback exists and
    // returns true.
    if (FFirstRefresh || !FContext.FIsPushMode || !FContext.FIsPushMode())
        return;
    prWriteLog(llNotice, fnLogText(fnHandlerTag("WmRefresAllOrderFailure"),
                                   QStringLiteral("최초 전체 주문 로딩이 실패해서 재시도합니다.")));
    tmRefreshAll.start();
}

void TfrmQXAgentMain::WMRefreshCookDeliveryTime()
{
    prWriteLog(llComplete, fnLogText(fnHandlerTag("WMRefreshCookDeliveryTime"),
                                     QStringLiteral("가맹점 알림 시간 설정 정보 변경이 성공적으로 수신되었습니다.")));
    fnRemoveOnePostedMessage(this, WM_REFRESHCOOKDELIVERYTIME);
    for (TTabKind kind : {tkOnProgress, tkOnManagement})
        prTab(kind, [](TTabForm& tab) { tab.prStartRefreshCookDeliveryTime(); });
}

void TfrmQXAgentMain::WMRegDeliveryAgent(TMessageEvent& message)
{
    const QList<TDeliveryAgent>* agents = message.fnPayload<QList<TDeliveryAgent>>();
    // Only three fields of each agent are copied into new records before the global list is
    // replaced. The management tab refreshes even when the payload or the list is missing.
    if (gGlobalList && agents) {
        QList<TDeliveryAgent> copies;
        for (const TDeliveryAgent& agent : *agents) {
            TDeliveryAgent copy;
            copy.delvAgntCd = agent.delvAgntCd;
            copy.delvBrndNm = agent.delvBrndNm;
            copy.delvChanDivCd = agent.delvChanDivCd;
            copies.append(copy);
        }
        gGlobalList->ClearDeliveryAgentList();
        gGlobalList->SetDeliveryAgentList(copies);
    }
    prTab(tkOnManagement, [](TTabForm& tab) { tab.RefreshDeliveryAgent(); });
}

void TfrmQXAgentMain::WmRefreshMenuLink(TMessageEvent& message)
{
    // A failed save of the printer menu links is only logged; the tab still refreshes.
    if (gGlobalList && !fnSavePrinterMenuLinks(gGlobalList->PrinterList()))
        prWriteLog(llError, fnLogText(QStringLiteral("uQXAgentMain.WmRefreshMenuLink"),
                                      QStringLiteral("settings_printer.json could not be saved.")));
    prTab(tkOnManagement, [](TTabForm& tab) { tab.RefreshMenuLink(); });
    message.prSetResult(1);
}

void TfrmQXAgentMain::WmSqliteMalformed(bool damaged)
{
    prTab(tkOnMealTicket, [damaged](TTabForm& tab) {
        // A false flag hides the notices. A true flag shows notices whose wording depends on
        // whether the scan mode is ESG.
        if (!damaged) {
            tab.prHideStoreNotices();
        } else if (gGlobalList && gGlobalList->MealTicketScanMode() == mtsESG) {
            tab.prShowStoreNotices(QStringLiteral("잔반 스캔 DB 복구 대기 중입니다."),
                                   QStringLiteral("잔반 스캔은 DB 복구 후 다시 사용할 수 있습니다."));
        } else {
            tab.prShowStoreNotices(QStringLiteral("식권 DB 복구 대기 중입니다. 사용 기록은 JSON에 임시 저장합니다."),
                                   QStringLiteral("JSON 기록 실패 시에는 식권 사용을 승인하지 않습니다."));
        }
    });
}

void TfrmQXAgentMain::prPowerBroadcast(int32_t code)
{
    // Only suspend leads to a logout, through the management tab. Every other power event is
    // logged by name. Without that tab, a suspend is neither logged nor acted on.
    if (code != PBT_APMSUSPEND) {
        prWriteLog(llNone, fnPowerEventName(code));
        return;
    }
    prTab(tkOnManagement, [](TTabForm& tab) {
        prWriteLog(llNone, QStringLiteral("시스템이 절전 모드로 전환되어 자동 로그아웃 합니다."));
        tab.prStartLogout();
    });
}

qint64 TfrmQXAgentMain::fnCopyData(quint32 code, const QByteArray& payload)
{
    const QString tag = cTag + QStringLiteral(".WMCopyData");
    // Known codes answer 1 and unknown codes answer 0.
    switch (code) {
    case CD_RESTORE_WINDOW:
        prWriteLog(llNone, fnLogText(tag, QStringLiteral("QXAgent 재실행으로 QXAgent 화면 복구 메시지가 수신되었습니다.")));
        tmRestoreWindow.start();
        return 1;
    case CD_WIDGET_STARTED: {
        // The widget names its own link in UTF-8.
        const QString link = QString::fromUtf8(payload);
        prWriteLog(llNone, fnLogText(tag, QStringLiteral("QXWidget이 정상적으로 실행되었습니다. (위젯 핸들 : %1)").arg(link)));
        prWidget("CD_WIDGET_STARTED", [&](TWidgetLinkPort& widget) {
            widget.prSetWidgetWindow(link);
            widget.CloseWaitProcess();
        });
        return 1;
    }
    case CD_WIDGET_RESTORE_AGENT:
        prWriteLog(llNone, fnLogText(tag, QStringLiteral("QXWidget에서 QXAgent 화면 복구 메시지가 수신되었습니다.")));
        tmRestoreFromWidget.start();
        return 1;
    case CD_WIDGET_GOTO_ORDER: {
        // The length passed is half the byte count, e.g. a 24-byte payload gives 12 characters.
        const QString ordNo = fnCopyDataText(payload, payload.size() / 2);
        prWriteLog(llNone, fnLogText(tag, QStringLiteral("QXWidget에서 주문 바로가기 메시지가 수신되었습니다. (주문번호 : %1)").arg(ordNo)));
        prBringToFront();
        SelectTab(tkOnProgress);
        prTab(tkOnProgress, [&](TTabForm& tab) { tab.SetFocusOrder(ordNo); });
        return 1;
    }
    case CD_WIDGET_ACCEPT_ORDER: {
        const QString ordNo = fnCopyDataText(payload, payload.size() / 2);
        prWriteLog(llNone, fnLogText(tag, QStringLiteral("QXWidget에서 주문접수 메시지가 수신되었습니다. (주문번호 : %1)").arg(ordNo)));
        prTab(tkOnProgress, [&](TTabForm& tab) { tab.SetAcceptOrder(ordNo); });
        return 1;
    }
    case CD_DOWNLOADER_FAILED:
        prWriteLog(llNone, fnLogText(tag, QStringLiteral("QXDownloader에서 업데이트 실패 메시지가 수신되었습니다.")));
        // The failure text is cut to cDownloaderFailedMaxBytes bytes and cDownloaderFailedMaxChars
        // characters. tmUpdateFailedTimer reads it and then clears it.
        FUpdateError = fnCopyDataText(payload.left(cDownloaderFailedMaxBytes), cDownloaderFailedMaxChars);
        prClosePopUpsExcept(std::nullopt);
        tmUpdateFailed.start();
        return 1;
    case CD_DOWNLOADER_NOUPDATE:
        prWriteLog(llNone, fnLogText(tag, QStringLiteral("QXDownloader에서 업데이트 없음 메시지가 수신되었습니다.")));
        prClosePopUpsExcept(std::nullopt);
        tmNoUpdateFile.start();
        return 1;
    case CD_DOWNLOADER_RERUN:
        prWriteLog(llNone, fnLogText(tag, QStringLiteral("QXDownloader에서 프로그램 재실행 메세지가 수신되었습니다.")));
        prBringToFront();
        // Keeping the update popup means that, while it is open, tmNeedRerunTimer returns without
        // showing a second one.
        prClosePopUpsExcept(pkUpdateMainPopup);
        tmNeedRerun.start();
        return 1;
    default: return 0;
    }
}

void TfrmQXAgentMain::prClosePopUpsExcept(std::optional<TPopUpKind> keep)
{
    // When keep is nullopt or names a kind that is not open, no dialog is spared and every popup
    // closes.
    TPopUpKindWindow* kept = keep ? fnOpenPopUp(*keep) : nullptr;
    prClosePopUpScreens(this, kept ? kept->fnDialog() : nullptr, 1);
    // The closes are queued and each modal loop ends only when its turn comes:
    // a popup of the same kind shown meanwhile is a new one, not the closing one refilled.
    for (TPopUpKindWindow*& open : FOpenPopUps)
        if (open != kept)
            open = nullptr;
}

std::optional<int> TfrmQXAgentMain::fnShowPopUpKind(TPopUpKind kind, const std::function<void(TPopUpKindWindow&)>& fill)
{
    // Refilling an open window returns nullopt, the same as an unregistered kind, so callers act
    // only on a real modal result.
    if (TPopUpKindWindow* open = fnOpenPopUp(kind)) {
        if (fill)
            fill(*open);
        return std::nullopt;
    }
    const TPopUpKindFactory& factory = FContext.FPopUps[size_t(kind)];
    std::unique_ptr<TPopUpKindWindow> window = factory ? factory(this) : nullptr;
    // A missing factory, or a factory that returns no dialog, is logged and the payload is
    // dropped.
    if (!window || !window->fnDialog()) {
        prWriteLog(llNone, fnLogText(cTag + QStringLiteral(".fnShowPopUpKind"),
                                     fnPopUpKindClassName(kind) + QStringLiteral(" is not registered; its payload is dropped.")));
        return std::nullopt;
    }
    if (fill)
        fill(*window);
    // The window is registered before the modal loop, so messages that arrive during the loop
    // refill this window.
    FOpenPopUps[size_t(kind)] = window.get();
    QPointer<QDialog> dialog = window->fnDialog();
    const int result = fnShowModal(dialog);
    // During the nested loop prClosePopUpsExcept may clear the slot, and a new window of this kind
    // may then take it. The slot is cleared only if it still holds this window.
    if (FOpenPopUps[size_t(kind)] == window.get())
        FOpenPopUps[size_t(kind)] = nullptr;
    return result;
}

void TfrmQXAgentMain::prShowMessage(const QString& text)
{
    fnShowMessagePopUp(this, QString(), text, false, 0, true);
}

void TfrmQXAgentMain::tmRefreshAllTimer()
{
    // Requests the order list with today's date as yyyyMMdd and the business number and URL held
    // in globals. Outside PCA mode it also starts sending unprocessed meal tickets.
    if (FContext.FRequestOrderList)
        FContext.FRequestOrderList(TRequestOrder{QStringLiteral("PU01"),
                                                 fnGetCurrentDateTime().toString(QStringLiteral("yyyyMMdd")),
                                                 QStringLiteral("00"), gBizRegNo.fnGet(),
                                                 gUrlRequestOrderList.fnGet(), QStringLiteral("L04")});
    if (gApplicationMode != amPCA && FContext.FStartSendNotProcMealTicketThread)
        FContext.FStartSendNotProcMealTicketThread();
}

void TfrmQXAgentMain::tmRestoreFromWidgetTimer()
{
    // The first popup of the window, and what it shows.
    std::optional<TPopUpKind> openKind;
    bool messagePopUp = false;
    QString text;
    // Only the first visible child dialog is examined, with popup screens skipped. If it is the
    // global message popup, its label text is kept. If it is a tracked popup, its kind and content
    // are kept. An untracked dialog still ends the search, and then nothing is reopened.
    const QObjectList owned = children();
    for (QObject* child : owned) {
        auto* dialog = qobject_cast<QDialog*>(child);
        if (!dialog || dialog->objectName() == QLatin1String(cPopUpScreenName) || !dialog->isVisible())
            continue;
        if (gMessagePopUp && dialog == gMessagePopUp.data()) {
            messagePopUp = true;
            text = gMessagePopUp->lblMsg->text();
            break;
        }
        for (int32_t kind = 0; kind < pkCount; ++kind)
            if (FOpenPopUps[size_t(kind)] && FOpenPopUps[size_t(kind)]->fnDialog() == dialog) {
                openKind = TPopUpKind(kind);
                text = FOpenPopUps[size_t(kind)]->fnContent();
            }
        break;
    }
    // Every popup is closed and the window restored before the remembered popup is reopened
    // through its own timer with the saved text.
    prClosePopUpsExcept(std::nullopt);
    showNormal();
    raise();
    if (messagePopUp) {
        FPopUpMsg = text;
        tmMessagePopUp.start();
        return;
    }
    if (!openKind)
        return;
    switch (*openKind) {
    case pkTempStopReasonStart: tmBizStatus.start(); break;
    case pkTempStopReasonSetting:
        FBizStatusMsg = text;
        tmBizStatusList.start();
        break;
    // The settings screen is opened one millisecond later, outside this handler.
    case pkBizStatusSetting2: QTimer::singleShot(1, this, &TfrmQXAgentMain::img_OpenSettingClick); break;
    case pkLoginInServiceFail: tmCumulativeError.start(); break;
    case pkLoginInternetFail: tmNetworkError.start(); break;
    case pkPopupHtml:
        FChangePickUpTimeMsg = text;
        tmPopUpHtml.start();
        break;
    case pkDeliveryFailPopup:
        FDeliveryCallError = text;
        tmPopUpDeliveryFail.start();
        break;
    case pkDeliveryCancelPopup:
        FCancelDeliveryMsg = text;
        tmPopUpDeliveryCancel.start();
        break;
    case pkBossNotification:
        FBossNotification = text;
        tmBossNotification.start();
        break;
    default: break;
    }
}

void TfrmQXAgentMain::tmUpdateFailedTimer()
{
    const QString text = fnUpdateFailedText(FUpdateError);
    // The text is cleared after it is built, so the next failure starts empty.
    FUpdateError.clear();
    prShowMessage(text);
}

void TfrmQXAgentMain::tmNeedRerunTimer()
{
    // Once the update popup is open, later rerun timers return here, so only one popup is shown.
    if (fnPopUpKindOpen(pkUpdateMainPopup))
        return;
    prBringToFront();
    prPlayErrorSound();
    fnShowPopUpKind(pkUpdateMainPopup, {});
    // These steps run only after the modal popup returns: the widget link is dropped, the rerun
    // flag is set, and the application terminates.
    FWidgetLink.reset();
    gRunModeRerun = true;
    if (FContext.FTerminateApplication)
        FContext.FTerminateApplication();
}

void TfrmQXAgentMain::tmBizStatusTimer()
{
    const int32_t code = gBizStatusCode;
    // Codes 7 and 8 get a fixed message instead of the popup, and they keep the code unchanged.
    if (code == 7 || code == 8) {
        prShowMessage(QStringLiteral("행정처분 및 사업자번호변경에 따른\r\n영업강제중지 상태입니다.\r\n※ [확인] 클릭 후 계속 이용은 가능합니다."));
        return;
    }
    // Only acceptance resets the code to 0 and repaints. Nullopt, from a refill or an unregistered
    // kind, leaves the code as it is.
    if (fnShowPopUpKind(pkTempStopReasonStart, {}) == QDialog::Accepted) {
        gBizStatusCode = 0;
        RepaintOpenStatus();
    }
}

void TfrmQXAgentMain::tmBizStatusListTimer()
{
    if (fnPopUpKindOpen(pkTempStopReasonSetting))
        return;
    // The text is copied before the popup opens, because a new notice may overwrite the field
    // during the modal loop.
    const QString message = FBizStatusMsg;
    if (fnShowPopUpKind(pkTempStopReasonSetting, [&](TPopUpKindWindow& popup) { popup.prSetContent(message); })
        == QDialog::Accepted)
        img_OpenSettingClick();
}

void TfrmQXAgentMain::tmBizStatusAutoCancelTimer()
{
    // The tag is copied for the same reason. Acceptance clears the code, and cModalResultYes opens
    // the settings instead.
    const int32_t tag = FAutoCancelTag;
    const std::optional<int> result =
        fnShowPopUpKind(pkTempStopReasonAutoCancel, [tag](TPopUpKindWindow& popup) { popup.prSetTag(tag); });
    if (result == QDialog::Accepted) {
        gBizStatusCode = 0;
        RepaintOpenStatus();
    } else if (result == cModalResultYes) {
        img_OpenSettingClick();
    }
}

void TfrmQXAgentMain::tmCumulativeErrorTimer()
{
    // Returns while the popup is open, so repeated failures show one window with fixed text.
    if (fnPopUpKindOpen(pkLoginInServiceFail))
        return;
    fnShowPopUpKind(pkLoginInServiceFail, [](TPopUpKindWindow& popup) {
        popup.prSetContent(QStringLiteral("지속적으로 서비스 요청이 실패하고 있습니다."));
    });
}

void TfrmQXAgentMain::tmNetworkErrorTimer()
{
    // Returns while the popup is open. WM_NETWORKCONNECTED rejects it once the network is back.
    if (fnPopUpKindOpen(pkLoginInternetFail))
        return;
    fnShowPopUpKind(pkLoginInternetFail, [](TPopUpKindWindow& popup) {
        popup.prSetContent(QStringLiteral("인터넷 연결 상태가 원활하지 않습니다.\n"
                                          "정상 연결시 자동으로 사라집니다.\n"
                                          "계속적인 오류시 재실행 또는 고객센터에 문의해주세요."));
    });
}

void TfrmQXAgentMain::tmPopUpHtmlTimer()
{
    // The copied text fills a new popup or refreshes the one already open.
    const QString text = FChangePickUpTimeMsg;
    fnShowPopUpKind(pkPopupHtml, [&](TPopUpKindWindow& popup) { popup.prSetContent(text); });
}

void TfrmQXAgentMain::tmPopUpDeliveryFailTimer()
{
    const QString text = FDeliveryCallError;
    fnShowPopUpKind(pkDeliveryFailPopup, [&](TPopUpKindWindow& popup) { popup.prSetContent(text); });
}

void TfrmQXAgentMain::tmPopUpDeliveryCancelTimer()
{
    // The sound plays even when an open popup is only refilled.
    prPlayErrorSound();
    const QString text = FCancelDeliveryMsg;
    fnShowPopUpKind(pkDeliveryCancelPopup, [&](TPopUpKindWindow& popup) { popup.prSetContent(text); });
}

void TfrmQXAgentMain::tmBossNotificationTimer()
{
    // The sound plays before the notice is shown, including when the open popup is only refilled.
    prPlayErrorSound();
    const QString text = FBossNotification;
    fnShowPopUpKind(pkBossNotification, [&](TPopUpKindWindow& popup) { popup.prSetContent(text); });
}
