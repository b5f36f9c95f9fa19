#pragma once

#include <QPointer>

#include "Agent/Shop/ui/uPrepareTimeDialog.h"

// The delivery orders' notification time: cooking and delivery minutes of
// `TCookDeliveryTime` for NORMAL and BUSY, their sums bounded, or a pause of
// the order's shop.
class TfrmCookAndDeliveryTime final : public TPrepareTimeDialog
{
    Q_OBJECT

public:
    explicit TfrmCookAndDeliveryTime(QWidget* AOwner);

    QTimer& tmRefreshCookDeliveryTime = FRefreshTimer;
};

// The dialog while it is open: the in-progress tab reaches it here.
extern QPointer<TfrmCookAndDeliveryTime> frmCookAndDeliveryTime;
