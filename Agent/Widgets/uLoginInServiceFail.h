#pragma once

#include "Agent/Widgets/uPopUpBase.h"

// The notice that the service cannot be used: a headline the opener sets
// and a fixed hint, with OK.
class TfrmLoginInServiceFail : public TfrmPopUpBase
{
    Q_OBJECT

public:
    explicit TfrmLoginInServiceFail(QWidget* owner);

    QLabel* lblMsg;
    QLabel* sttMsg;

protected:
    void showEvent(QShowEvent* event) override;
};
