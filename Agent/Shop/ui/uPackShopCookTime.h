#pragma once

#include <QPointer>

#include "Agent/Shop/ui/uPrepareTimeDialog.h"

// The packaging and shop-meal orders' preparation time: the cooking
// minutes of `TCookTime` for NORMAL and BUSY, or a pause of the order's shop.
class TfrmPackShopCookTime final : public TPrepareTimeDialog
{
    Q_OBJECT

public:
    explicit TfrmPackShopCookTime(QWidget* AOwner);

    QTimer& tmRefreshCookTime = FRefreshTimer;
};

// The dialog while it is open: the in-progress tab reaches it here.
extern QPointer<TfrmPackShopCookTime> frmPackShopCookTime;
