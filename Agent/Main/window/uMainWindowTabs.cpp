/*
 * Adapts the order tab forms to the TTabForm interface the main window uses. Each wrapper creates
 * its form as a child of the given parent and forwards the calls that form supports. It deletes
 * the form in its destructor through a QPointer, which becomes null if Qt deleted the form first.
 * The finished tab's reprints go to the global receipt output. The management tab receives the
 * update hand-over, the access keypad and a restart that runs through TAgentRestart, with the tab
 * itself acting as the restart window. The factory functions at the end are what the main window
 * context stores for each tab kind.
 */
#include "uMainWindowTabs.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Common/uSystem.h"
#include "Agent/Main/tabs/uOnFinish.h"
#include "Agent/Main/tabs/uOnManagement.h"
#include "Agent/Main/tabs/uOnProgress.h"
#include "Agent/Main/tabs/uOnSearch.h"
#include "Agent/Main/uAgentRestart.h"
#include "Agent/Widgets/uPopUpScreen.h"
#include "Agent/Main/window/uQXAgentMain.h"
#include "Agent/Print/uPrintManager.h"
#include "Agent/Server/uUpdateHandOver.h"
#include "Agent/Server/uUpdaterProcess.h"
#include "Agent/Server/ui/uQXDownload.h"
#include "Agent/Server/ui/uRemotSupportPASS.h"
#include "Agent/Shop/ui/uPrepareTimeRefresh.h"
#include "Platform/Messages.h"

namespace {

// The in-progress tab: the main window's messages become the tab's calls.
class TOnProgressTab final : public TTabForm
{
public:
    explicit TOnProgressTab(QWidget* parent)
        : FForm(new TfrmOnProgress(parent))
    {
        // The two hooks are installed once, at construction, and the form calls them afterwards.
        FForm->SetCookDeliveryTimeHook(prRefreshOpenPrepareTimes);
        FForm->SetBizStatusHook(prRefreshOpenBizStatus);
    }
    // The tab goes with the window that holds it, or before it.
    ~TOnProgressTab() override { delete FForm.data(); }
    TOnProgressTab(const TOnProgressTab&) = delete;
    TOnProgressTab& operator=(const TOnProgressTab&) = delete;

    QWidget* fnForm() override { return FForm; }
    void RefreshOrder() override { FForm->RefreshOrder(); }
    // The list is reloaded only when the form reports a change, so repeated calls do not reload an
    // unchanged list.
    void RefreshChangedOrders() override
    {
        if (FForm->fnOrdersChanged())
            FForm->RefreshOrder();
    }
    // Starting a full refresh is simply a direct RefreshOrder on this tab.
    void prStartRefreshAll() override { FForm->RefreshOrder(); }
    void SetCountLabel(QLabel* label) override { FForm->SetCountLabel(label); }
    void prStartRefreshBizStatus() override { FForm->prEnableRefreshBizStatus(); }
    void prStartRefreshCookDeliveryTime() override { FForm->prEnableRefreshCookDeliveryTime(); }
    void SetFocusOrder(const QString& ordNo) override { FForm->SetFocusOrder(ordNo); }
    void SetAcceptOrder(const QString& ordNo) override { FForm->SetAcceptOrder(ordNo); }
    void ShowUnrecognizedOrder() override { FForm->ShowUnrecognizedOrder(); }
    // The detail thread's notice reaches the tab as it would from the thread.
    void prViewOrderDetails(const QString& ordNo) override
    {
        fnPostMessage(FForm, WM_VIEWORDERDETAILS, 0, 0, fnMakePayload(ordNo));
    }

private:
    QPointer<TfrmOnProgress> FForm;
};

// The finished tab: refreshed with the in-progress tab, its reprints queued
// with the print manager.
class TOnFinishTab final : public TTabForm
{
public:
    explicit TOnFinishTab(QWidget* parent)
        : FForm(new TfrmOnFinish(parent, fnServices()))
    {
    }
    ~TOnFinishTab() override { delete FForm.data(); }
    TOnFinishTab(const TOnFinishTab&) = delete;
    TOnFinishTab& operator=(const TOnFinishTab&) = delete;

    QWidget* fnForm() override { return FForm; }
    void RefreshOrder() override { FForm->RefreshOrder(); }
    void RefreshChangedOrders() override
    {
        if (FForm->fnOrdersChanged())
            FForm->RefreshOrder();
    }
    void prStartRefreshAll() override { FForm->RefreshOrder(); }
    void SetCountLabel(QLabel* label) override { FForm->SetCountLabel(label); }
    void prViewOrderDetails(const QString& ordNo) override
    {
        // Same path as the in-progress tab: a posted WM_VIEWORDERDETAILS whose payload is the
        // order number.
        fnPostMessage(FForm, WM_VIEWORDERDETAILS, 0, 0, fnMakePayload(ordNo));
    }

private:
    static TOnFinishServices fnServices()
    {
        // Starts from the default services and replaces only the receipt printer. Each reprint
        // uses a new TGlobalReceiptOutput.
        TOnFinishServices services = fnDefaultOnFinishServices();
        services.PrintOutReceipt = [](int32_t kind, const QString& patstoNo, const QString& ordNo) {
            TGlobalReceiptOutput().PrintOutReceipt(kind, patstoNo, ordNo, true, rsNone, QString());
        };
        return services;
    }

    QPointer<TfrmOnFinish> FForm;
};

// The search tab: selecting it lists today's orders afresh.
class TOnSearchTab final : public TTabForm
{
public:
    explicit TOnSearchTab(QWidget* parent)
        : FForm(new TfrmOnSearch(parent))
    {
    }
    ~TOnSearchTab() override { delete FForm.data(); }
    TOnSearchTab(const TOnSearchTab&) = delete;
    TOnSearchTab& operator=(const TOnSearchTab&) = delete;

    QWidget* fnForm() override { return FForm; }
    void prStartRefreshInit() override { FForm->prStartRefreshInit(); }

private:
    QPointer<TfrmOnSearch> FForm;
};

// The management tab's update check: the downloader reports to the main
// window; after the download window the patcher's start ends the program
// through the main window.
class TManagementUpdateHandOver final : public TUpdateHandOver
{
public:
    // The downloader is the updater process started with the main window's link, so its reports go
    // to the main window.
    bool fnStartDownloader() override { return prCreateUpdaterProcess(cMainWindowLink, true, false); }
    int32_t fnShowDownloadWindow(QString& errorText) override
    {
        // The download window is a local modal. Its error text is read after it closes, whatever
        // the result.
        TfrmQXDownload window;
        const int32_t result = fnShowModal(&window);
        errorText = window.fnErrorMsg();
        return result;
    }
    bool fnStartFallbackPatch() override { return prStartFallbackPatch(); }
    // Ending the program is not done here. It is posted to the window whose handle
    // gMainWindowHandle holds at that moment.
    void prTerminateApplication() override { fnPostMessage(gMainWindowHandle.load(), WM_FALLBACKUPDATERERUN); }
};

// Shows the remote-support keypad modally over the popup screen and returns its modal result. An
// empty caption leaves the keypad's own label text.
int fnShowAccessKeypad(QWidget* owner, int32_t screenType, const QString& caption)
{
    TfrmRemotSupportPASS keypad(owner);
    keypad.setScreenType(screenType);
    if (!caption.isEmpty())
        keypad.Lb_Login->setText(caption);
    return fnShowModalOverPopUpScreen(&keypad, owner);
}

// The management tab with the restart: the main window gives up its
// copy-data link with the lock and closes once the new instance runs.
class TOnManagementTab final : public TTabForm, private TRestartWindow
{
public:
    // FMainWindow is the parent's top-level window cast to TfrmQXAgentMain. It is null when parent
    // is null or that window has another type; then the link calls are skipped and a close quits
    // the application.
    TOnManagementTab(QWidget* parent, TManagementTabContext context)
        : FMainWindow(qobject_cast<TfrmQXAgentMain*>(parent ? parent->window() : nullptr))
        , FLock(context.FMutex ? fnCreateRestartLock(*context.FMutex) : nullptr)
        , FStarter(fnCreateRestartStarter())
        , FClock(fnCreateRestartClock())
    {
        TOnManagementServices services;
        services.FScreens = std::move(context.FScreens);
        services.FStartAutoOrderAcceptThread = std::move(context.FStartAutoOrderAcceptThread);
        services.FUpdateHandOver = std::make_shared<TManagementUpdateHandOver>();
        services.FShowAccessKeypad = fnShowAccessKeypad;
        // The restart captures this, so it may only run while this tab lives. The form that holds
        // it is deleted in this tab's destructor.
        services.FRestart = [this](bool reLogin) { prRestart(reLogin); };
        // The form is created in the body because it needs the services, which are only complete
        // at this point.
        FForm = new TfrmOnManagement(parent, std::move(services));
    }
    ~TOnManagementTab() override { delete FForm.data(); }
    TOnManagementTab(const TOnManagementTab&) = delete;
    TOnManagementTab& operator=(const TOnManagementTab&) = delete;

    QWidget* fnForm() override { return FForm; }
    void RefreshInit() override { FForm->RefreshInit(); }
    // These start the form's own timers; the work runs when the timers fire.
    void prStartAutoLogout() override { FForm->tmAutoLogout.start(); }
    void prStartLogout() override { FForm->tmLogout.start(); }
    void prStartRefreshCookDeliveryTime() override { FForm->tmRefreshCookDeliveryTime.start(); }
    void RefreshDeliveryAgent() override { FForm->RefreshDeliveryAgent(); }
    void RefreshMenuLink() override { FForm->RefreshMenuLink(); }
    void Img_Remote_SupportClick() override { FForm->Img_Remote_SupportClick(); }
    void SetScannerSettingButton() override { FForm->SetScannerSettingButton(); }
    void Img_POS_Mode_SettingClick() override { FForm->Img_POS_Mode_SettingClick(); }

private:
    void prRestart(bool reLogin)
    {
        if (!FLock)
            return;
        // TAgentRestart gets the lock, starter and clock, and this tab as its window. Through the
        // tab it reaches prCloseLink, prReopenLink and prCloseMainForm.
        TAgentRestart(*FLock, *FStarter, *FClock, *this).Logout(reLogin);
    }
    void prCloseLink() override
    {
        // Stops the main window's copy-data server, so it no longer listens on its link name
        // during the restart.
        if (FMainWindow)
            FMainWindow->prCloseCopyDataLink();
    }
    void prReopenLink() override
    {
        if (FMainWindow)
            FMainWindow->prReopenCopyDataLink();
    }
    // The close frees this tab: it runs once the restart has returned.
    void prCloseMainForm() override
    {
        if (!FMainWindow) {
            QCoreApplication::quit();
            return;
        }
        // The window is hidden at once but closed through a queued call. The close runs FormClose,
        // which frees the tab forms and with them this object, so it must not run inside this
        // call.
        FMainWindow->hide();
        QMetaObject::invokeMethod(
            FMainWindow, [window = FMainWindow] { window->close(); }, Qt::QueuedConnection);
    }

    QPointer<TfrmQXAgentMain> FMainWindow;
    // The lock, starter and clock live as long as the tab; each restart borrows them by reference.
    std::unique_ptr<TRestartLock> FLock;
    std::unique_ptr<TRestartStarter> FStarter;
    std::unique_ptr<TRestartClock> FClock;
    QPointer<TfrmOnManagement> FForm;
};

}  // namespace

std::unique_ptr<TTabForm> fnCreateOnFinishTab(QWidget* parent)
{
    return std::make_unique<TOnFinishTab>(parent);
}

std::unique_ptr<TTabForm> fnCreateOnSearchTab(QWidget* parent)
{
    return std::make_unique<TOnSearchTab>(parent);
}

std::unique_ptr<TTabForm> fnCreateOnManagementTab(QWidget* parent, TManagementTabContext context)
{
    return std::make_unique<TOnManagementTab>(parent, std::move(context));
}

std::unique_ptr<TTabForm> fnCreateOnProgressTab(QWidget* parent)
{
    return std::make_unique<TOnProgressTab>(parent);
}
