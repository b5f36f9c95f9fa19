#pragma once

#include "Agent/Widgets/uPopUpBase.h"

// Why the login cannot go on: no internet.
class TfrmLoginInternetFail : public TfrmPopUpBase
{
    Q_OBJECT

public:
    explicit TfrmLoginInternetFail(QWidget* owner);

    QLabel* lblMsg1;
    QLabel* lblMsg2;
    QLabel* lblMsg3;

protected:
    void showEvent(QShowEvent* event) override;
};
