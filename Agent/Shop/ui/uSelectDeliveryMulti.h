#pragma once

#include <cstdint>
#include <optional>

#include <QList>

#include "Agent/Common/uTypeDef.h"
#include "Agent/Shop/ui/uDeliveryRequestDialog.h"

class QFrame;
class QLabel;
class QPushButton;
class QTimer;

// The agency choice: which linked agency an acceptance calls (screen type
// 1, with the outage check) or automatic acceptance uses (screen type 0,
// with direct delivery). OK with the pressed button's tag in
// DeliveryMethod: 0 direct, 1 and 2 the list positions 0 and 1.
class TfrmSelectDeliveryMulti : public TDeliveryRequestDialog
{
    Q_OBJECT

public:
    TfrmSelectDeliveryMulti(QWidget* AOwner, int32_t AScreenType);

    int32_t DeliveryMethod() const { return FDeliveryMethod; }

    QPushButton* btnAgent1;
    QPushButton* btnAgent2;
    QPushButton* btnDirect;
    QFrame* Shape1;
    QFrame* Shape2;
    QLabel* lblMsg;
    QLabel* lblDelvOprStat;
    TImage* btnClose;
    QTimer* tmDelvAgntOprStatCfrm;

protected:
    bool fnResponse(int AMsg, const QString& AReply) override;

private:
    void prLayoutButtons();
    void tmDelvAgntOprStatCfrmTimer();
    void WMResponseDelvAgentOperationStateConfirm(const QString& AReply);
    void WMResponseError();

    int32_t FScreenType;
    int32_t FDeliveryMethod = 0;
    QList<TDeliveryAgent> FDeliveryAgentList;
};

// Shows the agency choice of the screen type modally over the owner's
// window, its prompt replaced when one is given; the pressed button's tag
// on OK, nothing when it was closed.
std::optional<int32_t> fnShowSelectDeliveryMulti(QWidget* AOwner, int32_t AScreenType, const QString& APrompt = QString());
