#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include <QStringList>

#include "Agent/Shop/ui/uDeliveryRequestDialog.h"

class QButtonGroup;
class QLabel;
class QPushButton;
class QTimer;
class TOrder;

// The rider call of an accepted order: staff pick one of at most two
// offered agencies, the dialog asks it for its pickup times, and staff call
// a rider (or a robot) at one of them, or deliver themselves. OK with
// DeliveryMethod 0 direct, 1 rider, 2 robot; closing is Cancel.
class TfrmSelectDeliveryMultiManual : public TDeliveryRequestDialog
{
    Q_OBJECT

public:
    explicit TfrmSelectDeliveryMultiManual(QWidget* AOwner);
    ~TfrmSelectDeliveryMultiManual() override;

    // Copies the order in full.
    void SetOrder(const TOrder& AOrder);

    int32_t DeliveryMethod() const { return FDeliveryMethod; }
    QString AgentCd() const { return FAgentCd; }
    QString DelvChanDivCd() const { return FDelvChanDivCd; }
    QString SelectTime() const { return FSelectTime; }

    // Selects the agency of the image (1 or 2) and asks for its times, as a
    // press on it does.
    void Img_AgentMouseDown(int32_t AImage);

    std::array<TImage*, 2> Img_Agent{};
    std::array<QLabel*, 2> Lb_Agent{};
    std::array<QLabel*, 2> Lb_AgentCd{};
    TImage* img_Direct;
    TImage* Img_X_Close;
    QWidget* Pan_DeliveryTime;
    std::array<QPushButton*, 10> btnDeliveryTime{};
    QButtonGroup* FTimeGroup;
    QPushButton* btnCall;
    QLabel* lblNotiMsgTitle;
    QLabel* lblNotiMsgDetail;
    QLabel* lblNotiDirect1;
    QLabel* lblNotiDirect2;
    QLabel* Img_n;
    QTimer* tmResultMsg;

protected:
    bool fnResponse(int AMsg, const QString& AReply) override;
    void showEvent(QShowEvent* AEvent) override;

private:
    void FormShow();
    void prSelectAgent(size_t AImage);
    void prClearTimes();
    void prSetNotice(const std::array<QString, 4>& ATexts);
    void prCentreNotice();
    void WMResponseDeliveryOrderFee(const QString& AReply);
    void btnCallClick();
    void img_DirectClick();

    std::unique_ptr<TOrder> FOrder;
    bool FRobotOrder = false;
    bool FShown = false;
    // The agency code each image shows: a selection looks it up afresh, so
    // a list changed meanwhile never swaps the agency behind an image.
    std::array<QString, 2> FImageAgentCd;
    QString FAgentCd;
    QString FDelvChanDivCd;
    QStringList FPickList;
    int32_t FSelectTimeIndex = 1;
    QString FSelectTime;
    int32_t FDeliveryMethod = 0;
    QString FResultMsg;
};
