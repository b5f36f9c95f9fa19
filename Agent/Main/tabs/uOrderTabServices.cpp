/*
 * Binds the order tabs to the global data module; each callback checks dmCommon when called, so
 * with no module the store is null and a detail request is skipped. TUpdateLock pairs two
 * setUpdatesEnabled calls.
 */
#include "uOrderTabServices.h"

#include <QWidget>

#include "Agent/Server/uDMCommon.h"

TOrderTabServices fnDataModuleOrderServices()
{
    TOrderTabServices services;
    services.Store = [] { return dmCommon ? dmCommon->fnOrderStore() : nullptr; };
    services.RequestOrderDetail = [](THandle target, const QString& patStoNo, const QString& ordNo) {
        if (dmCommon)
            dmCommon->RequestOrderDetail(target, patStoNo, ordNo);
    };
    return services;
}

TUpdateLock::TUpdateLock(QWidget* AWidget)
    : FWidget(AWidget)
    , FWasEnabled(AWidget && AWidget->updatesEnabled())
{
    // Only updates it turned off itself are restored, so a null widget, or one already frozen, is
    // left as it was.
    if (FWasEnabled)
        FWidget->setUpdatesEnabled(false);
}

TUpdateLock::~TUpdateLock()
{
    if (FWasEnabled)
        FWidget->setUpdatesEnabled(true);
}
