#include <cstdio>

#include <QApplication>
#include <QPointer>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uMessagePopUp.h"
#include "Agent/Common/uSystem.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Main/uAutoLogoutThread.h"
#include "Agent/Screens/uNotice.h"
#include "Agent/Screens/uNoticeAll.h"
#include "Agent/Widgets/uFormHelper.h"
#include "Agent/Widgets/uMessagePopUp.h"
#include "Agent/Widgets/uModalScreens.h"
#include "Agent/Widgets/uOpenSourceLicense.h"
#include "Agent/Widgets/uPopUpScreen.h"
#include "Agent/Widgets/uScreenStyle.h"
#include "Agent/Main/window/uQXAgentApplication.h"
#include "Agent/Main/window/uMainWindowPopUps.h"
#include "Agent/Main/window/uMainWindowTabs.h"
#include "Agent/Main/window/uMainWindowWidget.h"
#include "Agent/Main/window/uMealTicketTab.h"
#include "Agent/Main/window/uQXAgentMain.h"
#include "Agent/MealTicket/uMealTicketDBServices.h"
#include "Agent/MealTicket/uScanBarcodeProcessThread.h"
#include "Agent/Order/uDeliveryAgentSource.h"
#include "Agent/Order/uOrderSoundOutput.h"
#include "Agent/Order/uOrderStore.h"
#include "Agent/Order/uOrderThreads.h"
#include "Agent/Print/uLabelPrint.h"
#include "Agent/Print/uPrintManager.h"
#include "Agent/Print/uReceiptSlips.h"
#include "Agent/Print/uSalesSummary.h"
#include "Agent/Print/ui/uGenericPrint.h"
#include "Agent/Server/uCheckNetworkStateThread.h"
#include "Agent/Server/uDMCommon.h"
#include "Agent/Server/uEnvironment.h"
#include "Agent/Server/uFallbackUpdate.h"
#include "Agent/Server/uServiceApi.h"
#include "Agent/Server/uVersionUpdateCheckThread.h"
#include "Agent/Server/ui/uLoginUpdateHandOver.h"
#include "Agent/Server/ui/uQXAgentLogin.h"
#include "Agent/Settings/ui/uAlarmSetting2.h"
#include "Agent/Settings/ui/uKitchenPrinterMenuLink.h"
#include "Agent/Settings/ui/uLabelPrinterSet.h"
#include "Agent/Settings/ui/uPOSModeSetting.h"
#include "Agent/Settings/ui/uPrinterSet.h"
#include "Agent/Settings/ui/uReceiptFormSet.h"
#include "Agent/Settings/ui/uScannerSetting.h"
#include "Agent/Settings/ui/uSystemSettings.h"
#include "Agent/Shop/uCheckBizStatusThread.h"
#include "Agent/Shop/ui/uBreakTimeSetting.h"
#include "Agent/Shop/ui/uBusinessTimeSetting.h"
#include "Agent/Shop/ui/uCookNDeliTimeSettingVer2.h"
#include "Agent/Shop/ui/uHolidaySetting.h"
#include "Agent/Shop/ui/uDeliAgencySettingVer2.h"
#include "Agent/Shop/ui/uSelectDeliveryMulti.h"
#include "Platform/CopyData.h"
#include "Platform/NamedMutex.h"
#include "Platform/Power.h"
#include "Platform/Process.h"
#include "Platform/QuitSignals.h"

namespace {

// Said where the user or the support can read it, before the log is set up.
void prReportAtStart(uint8_t level, const QString& text)
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(text));
    prSetProgramNames(QCoreApplication::applicationFilePath());
    prWriteLog(level, fnLogText(QStringLiteral("QXAgent.main"), text));
}

// Without its lock the agent could run beside another of its own, so it does
// not start; unlike a second start this is a fault.
void prReportNoInstanceLock(const QString& reason)
{
    prReportAtStart(llError, QStringLiteral("잠금 파일을 만들 수 없어 프로그램을 시작하지 않습니다: %1").arg(reason));
}

// A second start, the widget and the downloader reach the running agent
// through its windows' links. A home too long for a link's path leaves it
// unreachable; it runs all the same, and says so once.
void prReportUnreachableLinks()
{
    for (const QString& link : {cLoginWindowLink, cMainWindowLink})
        if (const QString reason = fnCopyDataLinkTooLong(link); !reason.isEmpty()) {
            prReportAtStart(llWarning,
                            QStringLiteral("다른 프로그램이 이 프로그램에 연결할 수 없습니다: %1").arg(reason));
            return;
        }
}

// The shop signs in before anything else shows; true when it did.
bool fnShowLoginWindow(TdmCommon& dataModule)
{
    TLoginWindowContext context;
    context.FLogin.FUpdateHandOver = std::make_shared<TLoginUpdateHandOver>();
    context.FLogin.FMealTicketServices = dataModule.fnMealTicketServices();
    context.FLogin.FStartAutoOrderAcceptThread = [&dataModule](bool start) {
        dataModule.StartAutoOrderAcceptThread(start);
    };
    context.FShowPrinterSettings = [](QWidget* owner) {
        TfrmPrinterSet screen(owner);
        fnShowModalOverPopUpScreen(&screen, owner);
    };
    TfrmQXAgentLogin login(std::move(context));
    return fnShowModal(&login) == QDialog::Accepted;
}

// The menu-link screen: told of a new check result, and sent on to the
// printer settings by its opener.
TModalScreen fnKitchenPrinterMenuLinkScreen()
{
    TModalScreen screen;
    screen.FCreate = fnCreateModalScreen<TfrmKitchendPrinterMenuLink>;
    screen.FRefresh = fnPostRefresh(WM_REFRESHMENULINK);
    screen.FSetGoPrinterSetting = [](QDialog& open, std::function<void(QDialog*)> proc) {
        static_cast<TfrmKitchendPrinterMenuLink&>(open).FGoPrinterSettingProc = [proc](QWidget* sender) {
            proc(qobject_cast<QDialog*>(sender));
        };
    };
    return screen;
}

// The notification-time screen: reloads the store's times when told.
TModalScreen fnCookNDeliTimeSettingScreen()
{
    TModalScreen screen;
    screen.FCreate = fnCreateModalScreen<TfrmCookNDeliTimeSettingVer2>;
    screen.FRefresh = &TfrmCookNDeliTimeSettingVer2::prRefreshOpen;
    return screen;
}

// The notice list opens a row's notice through the registry, so that it is
// the open notice screen while it shows.
TModalScreen fnNoticeAllScreen(std::weak_ptr<TModalScreens> registry)
{
    TModalScreen screen;
    screen.FCreate = [registry](QWidget* owner) -> std::unique_ptr<QDialog> {
        return TfrmModalBase::fnCreate<TfrmNoticeAll>(owner, [registry, owner](int32_t ntceSerNo) {
            if (const std::shared_ptr<TModalScreens> screens = registry.lock())
                screens->fnShow(mkNotice, owner, [&screens, ntceSerNo](QDialog& notice) {
                    if (const auto& setNoticeNo = screens->fnScreen(mkNotice).FSetNoticeNo)
                        setNoticeNo(notice, ntceSerNo);
                });
        });
    };
    return screen;
}

// The notice screen: told its notice before it shows.
TModalScreen fnNoticeScreen()
{
    TModalScreen screen;
    screen.FCreate = [](QWidget* owner) -> std::unique_ptr<QDialog> {
        return TfrmModalBase::fnCreate<TfrmNotice>(owner);
    };
    screen.FSetNoticeNo = [](QDialog& open, int32_t ntceSerNo) {
        static_cast<TfrmNotice&>(open).setNtceSerNo(ntceSerNo);
    };
    return screen;
}

// The modal screens the tabs open by kind, one line a screen.
std::shared_ptr<TModalScreens> fnModalScreens()
{
    auto screens = std::make_shared<TModalScreens>();
    screens->prRegister(mkPrinterSet, fnCreateModalScreen<TfrmPrinterSet>);
    screens->prRegister(mkReceiptFormSet, fnCreateModalScreen<TfrmReceiptFormSet>);
    screens->prRegister(mkKitchenPrinterMenuLink, fnKitchenPrinterMenuLinkScreen());
    screens->prRegister(mkBusinessTimeSetting, fnCreateModalScreen<TfrmBusinessTimeSetting>);
    screens->prRegister(mkBreakTimeSetting, fnCreateModalScreen<TfrmBreakTimeSetting>);
    screens->prRegister(mkHolidaySetting, fnCreateModalScreen<TfrmHolidaySetting>);
    screens->prRegister(mkLabelPrinterSet, fnCreateModalScreen<TfrmLabelPrinterSet>);
    screens->prRegister(mkScannerSetting, fnCreateModalScreen<TfrmScannerSetting>);
    screens->prRegister(mkPOSModeSetting, fnCreateModalScreen<TfrmPOSModeSetting>);
    screens->prRegister(mkSystemSettings, fnCreateModalScreen<TfrmSystemSettings>);
    screens->prRegister(mkAlarmSetting, &TfrmAlarmSetting2::fnCreateLoaded);
    screens->prRegister(mkCookNDeliTimeSetting, fnCookNDeliTimeSettingScreen());
    screens->prRegister(mkNoticeAll, fnNoticeAllScreen(screens));
    screens->prRegister(mkNotice, fnNoticeScreen());
    screens->prRegister(mkOpenSourceLicense, fnCreateModalScreen<TfrmOpenSourceLicense>);
    screens->prRegister(mkDeliAgencySetting, TModalScreen{fnCreateModalScreen<TfrmDeliAgencySettingVer2>,
                                                          fnPostRefresh(WM_REFRESHDELIVERYAGENTLIST), {}, {}});
    return screens;
}

// What the main window reaches of the data module and the system.
TMainWindowContext fnMainWindowContext(TdmCommon& dataModule, TNamedMutex& mutex)
{
    TMainWindowContext context;
    context.FConnectWebSocket = [&dataModule](const QString& host, int32_t port) {
        dataModule.ConnectWebSocket(host, port);
    };
    context.FForceReconnectWebSocket = [&dataModule] { dataModule.ForeceReconnectWebSocket(); };
    context.FDisconnectWebSocket = [&dataModule](bool normal) { dataModule.DisconnectWebSocket(normal); };
    context.FRequestOrderList = [&dataModule](const TRequestOrder& item) {
        dataModule.RequestOrderList(gMainWindowHandle.load(), item);
    };
    context.FStartMenuLinkCheck = [&dataModule] {
        dataModule.StartCheckKitchenPrinterMenuLinkThread(gMainWindowHandle.load());
    };
    context.FIsPushMode = [&dataModule] { return !dataModule.CheckAllOrderThread(); };
    context.FHasWaitingOrders = [&dataModule] {
        TOrderStore* store = dataModule.fnOrderStore();
        return store && store->GetReceptWaitOrderCount({otDelv, otPack, otShop}) > 0;
    };
    context.FNetworkAlive = fnIsNetworkAlive;
    context.FLogout = fnSendJSonLogout;
    context.FTerminateApplication = [] { QCoreApplication::quit(); };
    context.FPowerSource = fnCreateSystemPowerSource();
    context.FStartSendNotProcMealTicketThread = [&dataModule] {
        if (const std::shared_ptr<TMealTicketServices> services = dataModule.fnMealTicketServices())
            services->StartSendNotProcMealTicketThread(gMainWindowHandle.load());
    };
    context.FWidgetLink = [&dataModule] {
        return fnCreateWidgetLink(cMainWindowLink, [&dataModule](const QString& ordNo) {
            TOrderStore* store = dataModule.fnOrderStore();
            return store ? store->GetOrder(ordNo) : nullptr;
        });
    };
    context.FTabForms[tkOnProgress] = fnCreateOnProgressTab;
    context.FTabForms[tkOnFinish] = fnCreateOnFinishTab;
    context.FTabForms[tkOnSearch] = fnCreateOnSearchTab;
    context.FTabForms[tkOnMealTicket] = [&dataModule](QWidget* parent) {
        const QPointer<QWidget> holder(parent);
        return fnCreateOnMealTicketTab(parent, dataModule.fnMealTicketServices(), [holder] {
            auto* mainWindow = holder ? qobject_cast<TfrmQXAgentMain*>(holder->window()) : nullptr;
            if (TTabForm* management = mainWindow ? mainWindow->fnTabForm(tkOnManagement) : nullptr)
                management->Img_POS_Mode_SettingClick();
        });
    };
    context.FTabForms[tkOnManagement] = [&dataModule, &mutex](QWidget* parent) {
        TManagementTabContext management;
        management.FScreens = fnModalScreens();
        management.FMutex = &mutex;
        management.FStartAutoOrderAcceptThread = [&dataModule](bool start) {
            dataModule.StartAutoOrderAcceptThread(start);
        };
        return fnCreateOnManagementTab(parent, std::move(management));
    };
    context.FStartBizStatusThreads = [&dataModule](THandle target) { prStartBizStatusThreads(dataModule, target); };
    prInstallWindowPopUps(context);
    return context;
}

// The main window from its creation to its close, with the automatic
// logout and the scheduled update check, which outlive it.
int fnRunMainWindow(QApplication& application, TdmCommon& dataModule, TFallbackUpdate& fallbackUpdate,
                    TNamedMutex& mutex)
{
    TAutoLogOutThread autoLogOut;
    TVersionUpdateCheckThread updateCheck([&fallbackUpdate](const QString& target) { fallbackUpdate.prHandOver(target); });
    int result = 0;
    {
        TfrmQXAgentMain mainWindow(fnMainWindowContext(dataModule, mutex));
        autoLogOut.SetBizStatusTime(gBizStatusTime);
        autoLogOut.prResume();
        updateCheck.SetBizStatusTime(gBizStatusTime);
        updateCheck.SetTargetForm(cMainWindowLink);
        updateCheck.SetFirst(gDownloaderUpdateFailed);
        updateCheck.prResume();
        mainWindow.show();
        mainWindow.FormShow();
        result = application.exec();
        // A quit from outside (SIGTERM) ends the session: closed without
        // asking, logout included.
        mainWindow.prEndSession();
    }
    updateCheck.prStop();
    autoLogOut.prStop();
    prWriteLog(llNone, QStringLiteral("#### AutoLogoutThread 해제! ####"));
    return result;
}

} // namespace

int main(int argc, char* argv[])
{
    TQXAgentApplication application(argc, argv);
    // Only the agent's own file runs, once per user desktop: a second start
    // shows the running one and ends.
    if (!fnProgramNameMatches(QCoreApplication::applicationFilePath(), QStringLiteral("QXAgent.exe")))
        return 0;
    TNamedMutex mutex(QStringLiteral("QXAGENT_RENEWAL_EXE"));
    QString lockError;
    switch (mutex.fnCreate(&lockError)) {
    case TNamedMutex::nmCreated: break;
    case TNamedMutex::nmAlreadyExists: fnActivateRunningInstance(); return 0;
    case TNamedMutex::nmFailed: prReportNoInstanceLock(lockError); return 1;
    }
    prReportUnreachableLinks();
    QApplication::setApplicationName(QStringLiteral("QXAgent"));
    QApplication::setApplicationDisplayName(QStringLiteral("Pokani 주문접수 POS"));
    QApplication::setApplicationVersion(QStringLiteral(QX_PRODUCT_VERSION));
    QApplication::setQuitOnLastWindowClosed(false);
    // Before any window: the screens' font names and colours.
    fnApplyScreenStyle();
    fnQuitOnTerminationSignals();
    prSetMessagePopUpProc([](const QString& text) { fnShowMessagePopUp(nullptr, QString(), text, false, 0, true); });
    // The administrator settings choose the automatic-acceptance agency here.
    prSetSelectDeliveryMulti(
        [](QWidget* owner, const QString& message) { return fnShowSelectDeliveryMulti(owner, 0, message); });

    TDataModuleContext context;
    context.FProgramPath = QCoreApplication::applicationFilePath();
    context.FSettings = {QCoreApplication::arguments(), fnLoadBuiltInFonts};
    // A print that gave up goes back to the store of the moment, which owes
    // the order its slips until the next news of it.
    static TOrderStoreRelay storeRelay;
    // The environment's start creates the print manager and its end frees
    // it; the store's receipts reach it while it exists.
    prSetPrintManagerHooks({[] {
                                TPrintOutputs outputs;
                                outputs.FOnReceiptsNotPrinted = [](const QString& ordDt, const QString& ordNo,
                                                                   TReceiptState state) {
                                    storeRelay.SetReceiptsNotPrinted(ordDt, ordNo, state);
                                };
                                outputs.FOnClaimReceipts = [](const QString& ordDt, const QString& ordNo,
                                                              const QString& code, TReceiptState queuedFor) {
                                    return storeRelay.fnClaimReceipts(ordDt, ordNo, code, queuedFor);
                                };
                                outputs.FSlips = std::make_shared<TReceiptSlips>();
                                auto generic = std::make_shared<TGenericPrinterOutput>(fnSystemPrinters());
                                outputs.FGeneric = generic;
                                outputs.FLists = std::make_shared<TListPrinterOutput>(
                                    [generic](const QString& printerName, const QStringList& texts) {
                                        return generic->Sales_Summary_Generic_Output(texts, printerName);
                                    });
                                outputs.FLabel = fnCreateLabelPrinterOutput();
                                prCreatePrintManager(outputs);
                            },
                            [] { prFreePrintManager(); }});
    static TGlobalSoundOutput soundOutput;
    static TGlobalReceiptOutput receiptOutput;
    context.FCreateOrderStore = [] {
        auto store = std::make_shared<TOrderStore>(&soundOutput, &receiptOutput);
        storeRelay.prSetStore(store);
        return store;
    };
    prInstallOrderThreads(context, &soundOutput);
    // The order rules read the registered agencies from the settings store
    // while it exists.
    prSetDeliveryAgentSource([] { return gGlobalList ? gGlobalList->DeliveryAgentList() : QList<TDeliveryAgent>(); });
    auto dataModule = std::make_unique<TdmCommon>(std::move(context));
    if (!dataModule->fnReady()) {
        dataModule.reset();
        prSetDeliveryAgentSource(nullptr);
        prClearGlobalTexts();
        return 1;
    }
    fnInstallMealTicketServices(*dataModule);
    prInstallScanBarcodeProcessThreads(TScanBarcodeProcessLink::fnLocalDB(
        [store = dataModule->fnOrderStore()](const TOrder& order) { return store && store->SetOrderStateByFinish(order); }));

    // The service's update command runs the update without a window.
    TFallbackUpdate fallbackUpdate;
    dataModule->prSetForceUpdateProc([&fallbackUpdate] { fallbackUpdate.tmForceUpdateTimer(); });

    int result = 1;
    if (fnShowLoginWindow(*dataModule))
        result = fnRunMainWindow(application, *dataModule, fallbackUpdate, mutex);

    // The scanners' threads use the module's store: they end first.
    gScannerList.reset();
    dataModule.reset();
    prSetDeliveryAgentSource(nullptr);
    prClearGlobalTexts();
    return result;
}
