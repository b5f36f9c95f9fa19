#pragma once

#include "Agent/Shop/ui/uOrderPopupBase.h"

class TMessageRoom;

// The notice that calling a delivery agency, or cancelling the call,
// failed: title, message and the hint what to do by hand. A newer text
// replaces the shown one.
class TfrmDeliveryFailPopup : public TfrmOrderPopupBase
{
    Q_OBJECT

public:
    explicit TfrmDeliveryFailPopup(QWidget* AOwner);

    // The error text, parts apart at "/".
    void SetDeliveryCallError(const QString& AValue);
    QString DeliveryCallError() const { return FDeliveryCallError; }
    // Lays the three labels out as one centred column; a column taller
    // than the panel starts at its top and scrolls.
    void AdjustLabelPostion();

    QWidget* Pan_Message;
    QLabel* Lb_Title;
    QLabel* Lb_Message;
    QLabel* Lb_Comment;
    TImage* btnOK;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // Stacks the labels, the title as wide as given.
    void prStackLabels(int ATitleWidth);

    QString FDeliveryCallError;
    // The labels' room in the message panel: a long agency message keeps
    // the title in view and scrolls the rest, the hint below it included.
    TMessageRoom* FMessageRoom = nullptr;
};
