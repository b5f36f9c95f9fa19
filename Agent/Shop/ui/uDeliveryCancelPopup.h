#pragma once

#include "Agent/Shop/ui/uOrderPopupBase.h"

// A delivery agency's cancel notice, raised by the main window; it closes
// only with its confirm button. A newer notice replaces the shown one.
class TfrmDeliveryCancelPopup : public TfrmOrderPopupBase
{
    Q_OBJECT

public:
    explicit TfrmDeliveryCancelPopup(QWidget* AOwner);

    // The whole notice; it fills the labels.
    void SetCancelDeliveryMsg(const QString& AValue);
    QString CancelDeliveryMsg() const { return FCancelDeliveryMsg; }
    void SetReason(const QString& AValue);
    void SetDetail(const QString& AValue);
    void SetNotiMsg(const QString& AValue);

    QWidget* Pan_Message;
    QLabel* Lb_Reason;
    QLabel* Lb_Detail;
    QLabel* Lb_Message;
    TImage* Img_Confirm;

private:
    QString FCancelDeliveryMsg;
};
