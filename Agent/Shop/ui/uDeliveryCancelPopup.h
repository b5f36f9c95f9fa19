#pragma once

#include <functional>

#include "Agent/Shop/ui/uOrderPopupBase.h"

class TMessageRoom;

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
    // Writes the label and places it: centred across, at the top the
    // function gives for its size; then the panel's room fits the labels.
    void prShowLabel(QLabel* label, const QString& value, const std::function<int(const QLabel*)>& top);

    QString FCancelDeliveryMsg;
    // The labels' room in the message panel: a notice too long for the
    // panel keeps its first line in view and scrolls the rest.
    TMessageRoom* FMessageRoom = nullptr;
};
