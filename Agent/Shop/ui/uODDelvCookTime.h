#pragma once

#include <QPointer>

#include "Agent/Shop/ui/uPrepareTimeDialog.h"

// The own-fleet delivery orders' cooking time: the same `TCookTime` as the
// packaging dialog, with a note on how the service uses it.
class TfrmODDelvCookTime final : public TPrepareTimeDialog
{
    Q_OBJECT

public:
    explicit TfrmODDelvCookTime(QWidget* AOwner);

    QTimer& tmRefreshCookTime = FRefreshTimer;
};

// The dialog while it is open: the in-progress tab reaches it here.
extern QPointer<TfrmODDelvCookTime> frmODDelvCookTime;
