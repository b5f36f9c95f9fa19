/*
 * Gives other code a way to refresh whichever preparation-time dialogs are open. Each function
 * starts a dialog's one-shot timer, so the reload or status request runs later from the event
 * loop, not inside the caller.
 */
#include "uPrepareTimeRefresh.h"

#include "Agent/Shop/ui/uAutoSwitchTimeVer2.h"
#include "Agent/Shop/ui/uCookAndDeliveryTime.h"
#include "Agent/Shop/ui/uODDelvCookTime.h"
#include "Agent/Shop/ui/uPackShopCookTime.h"

namespace {

template <class TFunc>
void prForOpenDialogs(TFunc AFunc)
{
    // Dialogs that are closed, never made or hidden are skipped.
    for (TPrepareTimeDialog* dialog : {static_cast<TPrepareTimeDialog*>(frmPackShopCookTime.data()),
                                       static_cast<TPrepareTimeDialog*>(frmODDelvCookTime.data()),
                                       static_cast<TPrepareTimeDialog*>(frmCookAndDeliveryTime.data())})
        if (dialog && dialog->isVisible())
            AFunc(*dialog);
}

} // namespace

void prRefreshOpenPrepareTimes()
{
    prForOpenDialogs([](TPrepareTimeDialog& ADialog) { ADialog.fnStoreRefreshTimer().start(); });
    if (frmAutoSwitchTimeVer2 && frmAutoSwitchTimeVer2->isVisible())
        frmAutoSwitchTimeVer2->tmRefreshAutoSwitchTime.start();
}

void prRefreshOpenBizStatus()
{
    prForOpenDialogs([](TPrepareTimeDialog& ADialog) { ADialog.tmBizStatList.start(); });
}
