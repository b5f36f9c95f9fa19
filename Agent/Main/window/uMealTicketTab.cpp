/*
 * Adapts the meal-ticket form to TTabForm and gives the scanners access to its status page.
 * TOnMealTicketTab creates the form as a child of parent and hands the POS mode procedure to the
 * status page. It forwards the window's calls either to the form or to frmMealTicketStatus; the
 * network state and the SQLite notices go to the status page. TStatusPagePort reads the tab's own
 * QPointer by reference, so it always sees the current form pointer. fnScannerStatusPage returns
 * that port only while the form exists, and null afterwards.
 */
#include "uMealTicketTab.h"

#include <QPointer>

#include "Agent/Common/uMealTicketServices.h"
#include "Agent/MealTicket/ui/uMealTicketStatus.h"
#include "Agent/MealTicket/ui/uOnMealTicket.h"

namespace {

// What the scanners write on the status page.
class TStatusPagePort final : public TMealTicketStatusPort
{
public:
    explicit TStatusPagePort(const QPointer<TfrmOnMealTicket>& form) : FForm(form) {}
    void SetScannerStateText(const QString& text) override { FForm->frmMealTicketStatus->prSetScannerState(text); }
    void SetScannerHeartbeatText(const QString& text) override
    {
        FForm->frmMealTicketStatus->prSetScannerHeartbeat(text);
    }
    void RefreshForm() override { FForm->frmMealTicketStatus->RefreshForm(); }

private:
    // This is a reference to the owning tab's QPointer, not a copy. The port lives inside the tab
    // and must not outlive it.
    const QPointer<TfrmOnMealTicket>& FForm;
};

// The main window's calls become the tab's and its status page's.
class TOnMealTicketTab final : public TTabForm
{
public:
    TOnMealTicketTab(QWidget* parent, std::shared_ptr<TMealTicketServices> services, std::function<void()> posModeSetting)
        : FForm(new TfrmOnMealTicket(parent, std::move(services)))
    {
        // The status page's mode button runs whatever posModeSetting does; an empty function is
        // stored as it is.
        FForm->frmMealTicketStatus->FPOSModeSetting = std::move(posModeSetting);
    }
    ~TOnMealTicketTab() override { delete FForm.data(); }
    TOnMealTicketTab(const TOnMealTicketTab&) = delete;
    TOnMealTicketTab& operator=(const TOnMealTicketTab&) = delete;

    QWidget* fnForm() override { return FForm; }
    void InitForm() override { FForm->InitForm(); }
    void RefreshForm() override { FForm->RefreshForm(); }
    void RefreshUsageTime() override { FForm->RefreshUsageTime(); }
    void prSetNetworkAlive(bool alive) override { fnStatus()->SyncInternetStatus(alive); }
    void prShowStoreNotices(const QString& first, const QString& second) override
    {
        fnStatus()->prShowSQLiteMalformed(first, second);
    }
    void prHideStoreNotices() override { fnStatus()->prHideSQLiteMalformed(); }
    TMealTicketStatusPort* fnScannerStatusPage() override { return FForm ? &FStatusPort : nullptr; }

private:
    TfrmMealTicketStatus* fnStatus() const { return FForm->frmMealTicketStatus; }

    QPointer<TfrmOnMealTicket> FForm;
    // Declared after FForm, so FForm is already constructed when the port binds to it.
    TStatusPagePort FStatusPort{FForm};
};

} // namespace

std::unique_ptr<TTabForm> fnCreateOnMealTicketTab(QWidget* parent, std::shared_ptr<TMealTicketServices> services,
                                                  std::function<void()> posModeSetting)
{
    return std::make_unique<TOnMealTicketTab>(parent, std::move(services), std::move(posModeSetting));
}
