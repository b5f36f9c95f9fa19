#include "uDeliveryCancelPopup.h"

#include <QLabel>

#include "Agent/Widgets/uModalResult.h"
#include "Agent/Widgets/uPopUpBase.h"
#include "Agent/Shop/uDeliveryPopupTexts.h"

namespace {

constexpr int cWidth = 510;
constexpr int cPanelHeight = 269;
constexpr int cButtonHeight = 80;
constexpr int cReasonTop = 40;
constexpr int cMargin = 50;

} // namespace

TfrmDeliveryCancelPopup::TfrmDeliveryCancelPopup(QWidget* AOwner)
    : TfrmOrderPopupBase(AOwner, cWidth, cPanelHeight + cButtonHeight)
{
    setObjectName(QStringLiteral("frmDeliveryCancelPopup"));
    Pan_Message = fnPanel(QRect(0, 0, cWidth, cPanelHeight));
    Pan_Message->setObjectName(QStringLiteral("Pan_Message"));
    Lb_Reason = fnLabel(Pan_Message, "Lb_Reason", QString(), 22, true);
    Lb_Detail = fnLabel(Pan_Message, "Lb_Detail", QString(), 17);
    Lb_Message = fnLabel(Pan_Message, "Lb_Message", QString(), 19);
    Lb_Reason->move(Lb_Reason->x(), cReasonTop);
    QWidget* buttons = fnPanel(QRect(0, cPanelHeight, cWidth, cButtonHeight));
    Img_Confirm = fnButton(buttons, "Img_Confirm", QRect(0, 0, cWidth, cButtonHeight),
                           QStringLiteral("IMG_POPUP_BASE_OK"), mrOk);
}

void TfrmDeliveryCancelPopup::SetCancelDeliveryMsg(const QString& AValue)
{
    for (QLabel* label : {Lb_Reason, Lb_Detail, Lb_Message})
        label->clear();
    FCancelDeliveryMsg = AValue;
    const TCancelDeliveryTexts texts = fnReadCancelDeliveryMsg(AValue);
    if (texts.Code == QLatin1String("44")) {
        SetReason(texts.Reason);
        SetDetail(texts.Detail);
    } else {
        SetNotiMsg(texts.NotiMsg);
    }
}

void TfrmDeliveryCancelPopup::SetReason(const QString& AValue)
{
    Lb_Reason->setText(fnDisplayText(AValue));
    prPlaceMessageLabel(Lb_Reason);
    Lb_Reason->move(Lb_Reason->x(), cReasonTop);
}

void TfrmDeliveryCancelPopup::SetDetail(const QString& AValue)
{
    Lb_Detail->setText(fnDisplayText(AValue));
    prPlaceMessageLabel(Lb_Detail);
    const int below = Lb_Reason->y() + Lb_Reason->height();
    const int space = Pan_Message->height() - below;
    Lb_Detail->move(Lb_Detail->x(), space >= Lb_Detail->height() ? below + (space - Lb_Detail->height()) / 2 : below);
}

void TfrmDeliveryCancelPopup::SetNotiMsg(const QString& AValue)
{
    Lb_Message->setText(fnDisplayText(AValue));
    prPlaceMessageLabel(Lb_Message);
    // A notice taller than the panel less the margin starts half the margin down.
    const int height = Pan_Message->height();
    Lb_Message->move(Lb_Message->x(),
                     Lb_Message->height() <= height - cMargin ? (height - Lb_Message->height()) / 2 : cMargin / 2);
}
