#include "uMainWindowTabs.h"

#include <QPointer>

#include "Agent/Common/uMessages.h"
#include "Agent/Main/tabs/uOnFinish.h"
#include "Agent/Main/tabs/uOnProgress.h"
#include "Agent/Print/uPrintManager.h"
#include "Platform/Messages.h"

namespace {

// The in-progress tab: the main window's messages become the tab's calls.
class TOnProgressTab final : public TTabForm
{
public:
    explicit TOnProgressTab(QWidget* parent)
        : FForm(new TfrmOnProgress(parent))
    {
    }
    // The tab goes with the window that holds it, or before it.
    ~TOnProgressTab() override { delete FForm.data(); }
    TOnProgressTab(const TOnProgressTab&) = delete;
    TOnProgressTab& operator=(const TOnProgressTab&) = delete;

    QWidget* fnForm() override { return FForm; }
    void RefreshOrder() override { FForm->RefreshOrder(); }
    void prStartRefreshAll() override { FForm->RefreshOrder(); }
    void SetCountLabel(QLabel* label) override { FForm->SetCountLabel(label); }
    void prStartRefreshBizStatus() override { FForm->prEnableRefreshBizStatus(); }
    void prStartRefreshCookDeliveryTime() override { FForm->prEnableRefreshCookDeliveryTime(); }
    void SetFocusOrder(const QString& ordNo) override { FForm->SetFocusOrder(ordNo); }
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
    void prStartRefreshAll() override { FForm->RefreshOrder(); }
    void SetCountLabel(QLabel* label) override { FForm->SetCountLabel(label); }
    void prViewOrderDetails(const QString& ordNo) override
    {
        fnPostMessage(FForm, WM_VIEWORDERDETAILS, 0, 0, fnMakePayload(ordNo));
    }

private:
    static TOnFinishServices fnServices()
    {
        TOnFinishServices services = fnDefaultOnFinishServices();
        services.PrintOutReceipt = [](int32_t kind, const QString& patstoNo, const QString& ordNo) {
            TGlobalReceiptOutput().PrintOutReceipt(kind, patstoNo, ordNo, true);
        };
        return services;
    }

    QPointer<TfrmOnFinish> FForm;
};

}  // namespace

std::unique_ptr<TTabForm> fnCreateOnFinishTab(QWidget* parent)
{
    return std::make_unique<TOnFinishTab>(parent);
}

std::unique_ptr<TTabForm> fnCreateOnProgressTab(QWidget* parent)
{
    return std::make_unique<TOnProgressTab>(parent);
}
