#pragma once

#include <cstdint>

#include "Agent/Shop/ui/uOrderPopupBase.h"

// The three yes/no questions of the order actions: 510 x 280 (the own
// fleet's 512 x 280), the question above two image buttons, OK on the left
// of the pair ending with mrOk, the other closing the popup.

// The rider-call cancel; the caller sets the question.
class TfrmCallCancelPopup : public TfrmOrderPopupBase
{
    Q_OBJECT

public:
    explicit TfrmCallCancelPopup(QWidget* AOwner);

    QLabel* Lb_Message;
    TImage* Img_Update;
    TImage* Img_Close;

protected:
    void showEvent(QShowEvent* event) override;
};

// The completion of an order; the caller sets both lines.
class TfrmPopupCooking : public TfrmOrderPopupBase
{
    Q_OBJECT

public:
    explicit TfrmPopupCooking(QWidget* AOwner);

    QLabel* lblMsg1;
    QLabel* lblMsg2;
    TImage* btnOK;
    TImage* btnCancel;

protected:
    void showEvent(QShowEvent* event) override;
};

// The own fleet's food is ready for the rider.
class TfrmOwnerDeliveryCookStartConfirm : public TfrmOrderPopupBase
{
    Q_OBJECT

public:
    explicit TfrmOwnerDeliveryCookStartConfirm(QWidget* AOwner);

    QLabel* Label2;
    QLabel* Label1;
    TImage* Img_OK;
    TImage* Img_Close;

protected:
    void showEvent(QShowEvent* event) override;
};
