#include "uMainWindowTabs.h"

#include <QPointer>

#include "Agent/Common/uMessages.h"
#include "Agent/Main/tabs/uOnProgress.h"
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

}  // namespace

std::unique_ptr<TTabForm> fnCreateOnProgressTab(QWidget* parent)
{
    return std::make_unique<TOnProgressTab>(parent);
}
