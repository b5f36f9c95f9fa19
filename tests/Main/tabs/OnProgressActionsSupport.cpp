/*
 * Test fixture that runs the in-progress order actions against an order store and a simulator link
 * started in SetUp. Every dialog the actions can open is replaced by a lambda that logs its name
 * into FDialogs and answers from a queue or field the test sets beforehand. Popups and reprints
 * are captured as strings. prPutOrder must run before an action: it registers the order in the
 * simulator's book and in the store, then copies it into FOrder, the order the actions were built
 * over. The remaining helpers read back the requests, posted messages and log the actions
 * produced.
 */
#include "OnProgressActionsSupport.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QWidget>

#include "Agent/Main/tabs/uOnProgress.h"
#include "Agent/Order/uDeliveryAgentSource.h"
#include "tools/simulator/uSimOrderBook.h"

// The fourth field is always "01"; only code, brand and channel vary between agencies.
TDeliveryAgent fnAgent(const char* ACode, const char* ABrand, const char* AChannel)
{
    return TDeliveryAgent{QString::fromUtf8(ACode), QString::fromUtf8(ABrand), QString::fromUtf8(AChannel),
                          QStringLiteral("01")};
}

void TOnProgressActionsFixture::SetUp()
{
    QString error;
    // ASSERT_TRUE returns from SetUp on failure, so nothing below runs when the link cannot start;
    // the error text is printed with the failure.
    ASSERT_TRUE(FLink.fnStart(QString(), error)) << error.toStdString();
    gOpCenterTel.prSet(QStringLiteral("1588-0000"));
    gGlobalList = std::make_unique<TGlobalList>();
    // The source reads gGlobalList on every call and yields an empty list once the list is gone,
    // so a late lookup after TearDown finds no agencies rather than a dangling list.
    prSetDeliveryAgentSource(
        [] { return gGlobalList ? gGlobalList->DeliveryAgentList() : QList<TDeliveryAgent>(); });
    // The store prints through FReceipts, which is created with the fixture, so its jobs are
    // recorded by TRecordingReceipts.
    FStore = std::make_unique<TOrderStore>(nullptr, FReceipts.get(), 3600 * 1000);

    TOnProgressLinks links;
    links.Store = [this] { return FStore.get(); };
    links.MessagePopUp = [this](const QString& ATitle, const QString& AMessage) { FPopUps << ATitle + u'|' + AMessage; };
    // Reprints are recorded as "kind ord_no reissue", with reissue printed as a number by
    // QString::arg.
    links.PrintOutReceipt = [this](int32_t AKind, const QString&, const QString& AOrdNo, bool AReIssue) {
        FReprints << QStringLiteral("%1 %2 %3").arg(AKind).arg(AOrdNo).arg(AReIssue);
    };
    TOrderDialogs& dialogs = links.Dialogs;
    // Pops the front of a scripted queue; an empty queue yields a value-initialized choice, so a
    // dialog the test did not script still returns instead of failing.
    const auto take = [](auto& AQueue) {
        // std::decay_t strips the reference from decltype(AQueue) so value_type can be named for
        // any std::deque the lambda is handed.
        auto value = AQueue.empty() ? typename std::decay_t<decltype(AQueue)>::value_type{} : AQueue.front();
        if (!AQueue.empty())
            AQueue.pop_front();
        return value;
    };
    dialogs.SelectDeliveryMulti = [this, take](const TOrder&, int32_t AScreenType) {
        // The screen type is part of the logged name, so tests can tell which screen asked for the
        // agency.
        FDialogs.push_back("SelectDeliveryMulti " + std::to_string(AScreenType));
        return take(FAgencyChoices);
    };
    dialogs.SelectDeliveryMultiManual = [this, take](const TOrder&) {
        FDialogs.push_back("SelectDeliveryMultiManual");
        return take(FRiderChoices);
    };
    dialogs.SelectRobotTray = [this, take](const TOrder&) {
        FDialogs.push_back("SelectRobotTray");
        return take(FRobotChoices);
    };
    // Builds one handler per preparation-time dialog; each logs its own name but all three answer
    // with the shared FPrepareTime.
    const auto prepare = [this](const char* AName) {
        return [this, AName](const TOrder&) {
            FDialogs.push_back(AName);
            return FPrepareTime;
        };
    };
    dialogs.CookAndDeliveryTime = prepare("CookAndDeliveryTime");
    dialogs.PackShopCookTime = prepare("PackShopCookTime");
    dialogs.ODDelvCookTime = prepare("ODDelvCookTime");
    dialogs.AutoSwitchTimeVer2 = [this] {
        FDialogs.push_back("AutoSwitchTimeVer2");
        return FAutoSwitch;
    };
    // The stop time is logged as yyyyMMddHHmmss next to the pause flag, and the dialog always
    // answers mrOk.
    dialogs.CheckTempStop = [this](int8_t APause, const QDateTime& AStop) {
        FDialogs.push_back("CheckTempStop " + std::to_string(APause) + " "
                           + AStop.toString(QStringLiteral("yyyyMMddHHmmss")).toStdString());
        return int(mrOk);
    };
    dialogs.OrderCancelReason = [this](const TOrder&) {
        FDialogs.push_back("OrderCancelReason");
        return FCancelReason;
    };
    dialogs.DeliveryDirectPopup = [this] {
        FDialogs.push_back("DeliveryDirectPopup");
        return int(mrOk);
    };
    // CallCancelPopup, PopupCooking and OwnerDeliveryCookStartConfirm all answer with
    // FConfirmResult, so one field decides every confirmation; their texts go to FConfirmTexts.
    dialogs.CallCancelPopup = [this](const QString& AMessage) {
        FDialogs.push_back("CallCancelPopup");
        FConfirmTexts << AMessage;
        return FConfirmResult;
    };
    dialogs.PopupCooking = [this](const QString& AMsg1, const QString& AMsg2) {
        FDialogs.push_back("PopupCooking");
        FConfirmTexts << AMsg1 + u'|' + AMsg2;
        return FConfirmResult;
    };
    dialogs.SelectAddCookTime = [this] {
        FDialogs.push_back("SelectAddCookTime");
        return FAddCookTime;
    };
    dialogs.OwnerDeliveryCookStartConfirm = [this] {
        FDialogs.push_back("OwnerDeliveryCookStartConfirm");
        return FConfirmResult;
    };
    dialogs.AlertAutoSwitchTime = [this](int32_t AMinutes) {
        FDialogs.push_back("AlertAutoSwitchTime");
        FAlertMinutes.push_back(AMinutes);
        return int(mrOk);
    };
    // The links are moved in, so the dialogs must be fully set before this line; later changes go
    // through fnLinks().
    FActions = std::make_unique<TOnProgressActions>(FView, FOrder, std::move(links));
}

void TOnProgressActionsFixture::TearDown()
{
    // Teardown runs in reverse of SetUp: the actions go before the store their Store link points
    // at, and the agent source is cleared before the list it reads.
    FActions.reset();
    FStore.reset();
    prSetDeliveryAgentSource(nullptr);
    gGlobalList.reset();
    gOpCenterTel.prSet(QString());
}

// Calling this again with the same number replaces that order in the store and in FOrder.
void TOnProgressActionsFixture::prPutOrder(const QString& AOrdNo, const QString& AOrdTpCd, const QString& ACode,
                                           const std::function<void(TOrder&)>& ASetup)
{
    std::unique_ptr<TOrder> order = fnMakeOrder(AOrdNo, AOrdTpCd, ACode);
    if (ASetup)
        ASetup(*order);
    // Only these seven fields reach the simulator's book, and the progress state comes from
    // OrgOrdProgStatCd() rather than from a field.
    QJsonObject baseInfo{{QStringLiteral("ord_no"), order->FOrdNo},
                         {QStringLiteral("patsto_no"), order->FPatstoNo},
                         {QStringLiteral("ord_dt"), order->FOrdDt},
                         {QStringLiteral("ord_tp_cd"), order->FOrdTpCd},
                         {QStringLiteral("delv_tp_cd"), order->FDelvTpCd},
                         {QStringLiteral("ord_prog_stat_cd"), order->OrgOrdProgStatCd()},
                         {QStringLiteral("delv_prog_stat_cd"), order->FDelvProgStatCd}};
    QString error;
    ASSERT_TRUE(FLink.FSimulator.fnOrderBook().fnAddOrder(QJsonObject{{QStringLiteral("baseInfo"), baseInfo}}, error))
        << error.toStdString();
    // SetOrderList takes the whole list, so the orders already stored are moved into the new
    // dictionary first; otherwise a second put would drop the earlier orders.
    TOrderDictionary received;
    for (auto& [ordNo, stored] : FStore->GetOrderList())
        received.emplace(ordNo, std::move(stored));
    auto copy = std::make_unique<TOrder>();
    copy->CopyFull(*order);
    // The store gets a full copy, so later changes to the local order do not reach it.
    received[AOrdNo] = std::move(copy);
    FStore->SetOrderList(received);
    std::unique_ptr<TOrder> stored = FStore->GetOrder(AOrdNo);
    ASSERT_TRUE(stored);
    // FOrder is loaded from the store's copy, not the local one, so it holds what the store kept.
    FOrder.CopyFull(*stored);
}

void TOnProgressActionsFixture::prSetAgents(const QList<TDeliveryAgent>& AAgents)
{
    gGlobalList->SetDeliveryAgentList(AAgents);
}

void TOnProgressActionsFixture::prScript(const QString& AOrdNo, const char* AAction, const TSimReply& AReply)
{
    FLink.FSimulator.fnOrderBook().prScriptResult(AOrdNo, QString::fromLatin1(AAction), AReply);
}

QList<QByteArray> TOnProgressActionsFixture::fnBodies(const QString& APath) const
{
    QList<QByteArray> bodies;
    for (const TSimRequest& request : FLink.FSimulator.fnRequests(APath))
        bodies << request.FBody;
    return bodies;
}

// An index past the requests yields an empty object. A body wrapped in a "dataBody" envelope is
// unwrapped; any other body comes back whole.
QJsonObject TOnProgressActionsFixture::fnDataBody(const QString& APath, int AIndex) const
{
    const QList<TSimRequest> requests = FLink.FSimulator.fnRequests(APath);
    if (AIndex >= requests.size())
        return {};
    const QJsonObject json = requests[AIndex].FJson.object();
    return json.contains(QStringLiteral("dataBody")) ? json.value(QStringLiteral("dataBody")).toObject() : json;
}

QList<TReceivedMessage> TOnProgressActionsFixture::fnMainWindowMessages()
{
    // Messages the actions post to the main window wait in Qt's event queue; delivering them first
    // makes them show up in FMessages.
    QCoreApplication::sendPostedEvents(&FLink.FLink.FMainWindow);
    return FLink.FLink.FMainWindow.FMessages;
}

QString TOnProgressActionsFixture::fnLog()
{
    // prFreeLog runs before the logs folder is read, so the text reflects what has been written so
    // far.
    prFreeLog();
    return fnReadFolderText(FLink.FLink.FDir.fnFile(QStringLiteral("logs")));
}

TfrmOnProgress* TOnProgressActionsFixture::fnOpenTab(QWidget& AWindow)
{
    TOrderTabServices services;
    services.Store = [this] { return FStore.get(); };
    AWindow.resize(940, 951);
    // The tab is parented to AWindow, so the window owns and deletes it; the caller must not
    // delete the returned pointer.
    auto* tab = new TfrmOnProgress(&AWindow, services);
    tab->setGeometry(0, 0, 940, 951);
    // The tab's own popup handler is replaced, so its messages are recorded in FPopUps like those
    // of FActions.
    tab->fnActions().fnLinks().MessagePopUp = [this](const QString& ATitle, const QString& AMessage) {
        FPopUps << ATitle + u'|' + AMessage;
    };
    return tab;
}
