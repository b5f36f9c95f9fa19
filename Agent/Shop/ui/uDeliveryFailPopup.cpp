#include "uDeliveryFailPopup.h"

#include <cmath>

#include <QLabel>

#include "Agent/Widgets/uMessageRoom.h"
#include "Agent/Widgets/uModalResult.h"
#include "Agent/Widgets/uPopUpBase.h"
#include "Agent/Shop/uDeliveryPopupTexts.h"

namespace {

constexpr int cWidth = 510;
constexpr int cPanelHeight = 220;
constexpr int cButtonHeight = 80;
constexpr int cGap = 6;
// The title's top in a panel too low for the texts, and the room kept
// under the last line when they scroll.
constexpr int cTop = 10;

} // namespace

TfrmDeliveryFailPopup::TfrmDeliveryFailPopup(QWidget* AOwner)
    : TfrmOrderPopupBase(AOwner, cWidth, cPanelHeight + cButtonHeight)
{
    setObjectName(QStringLiteral("frmDeliveryFailPopup"));
    Pan_Message = fnPanel(QRect(0, 0, cWidth, cPanelHeight));
    Pan_Message->setObjectName(QStringLiteral("Pan_Message"));
    FMessageRoom = new TMessageRoom(Pan_Message);
    QWidget* room = FMessageRoom->fnContent();
    Lb_Title = fnLabel(room, "Lb_Title", QStringLiteral("배달대행업체 요청 중 오류가 발생하였습니다."), 21, true);
    Lb_Title->setWordWrap(true);
    Lb_Title->setGeometry(0, cTop, cWidth, Lb_Title->heightForWidth(cWidth));
    Lb_Message = fnLabel(room, "Lb_Message", QString(), 18);
    Lb_Comment = fnLabel(room, "Lb_Comment", QStringLiteral("배달대행 취소를 대행사에 직접 해주세요."), 16);
    Lb_Comment->setStyleSheet(QStringLiteral("color: #6E6E6E"));
    QWidget* buttons = fnPanel(QRect(0, cPanelHeight, cWidth, cButtonHeight));
    btnOK = fnButton(buttons, "btnOK", QRect(0, 0, cWidth, cButtonHeight), QStringLiteral("IMG_POPUP_BASE_OK"), mrOk);
}

void TfrmDeliveryFailPopup::SetDeliveryCallError(const QString& AValue)
{
    FDeliveryCallError = AValue;
    const TDeliveryCallErrorTexts texts = fnReadDeliveryCallError(AValue);
    if (texts.Title)
        Lb_Title->setText(fnDisplayText(*texts.Title));
    Lb_Message->setText(fnDisplayText(texts.Message));
    Lb_Comment->setText(fnDisplayText(texts.Comment));
    // Wrapped at the panel's width less the margin, whatever bar the last
    // text showed.
    FMessageRoom->prReset();
    prPlaceMessageLabel(Lb_Message);
    prPlaceMessageLabel(Lb_Comment);
}

void TfrmDeliveryFailPopup::showEvent(QShowEvent* event)
{
    TfrmOrderPopupBase::showEvent(event);
    AdjustLabelPostion();
}

void TfrmDeliveryFailPopup::AdjustLabelPostion()
{
    // A newer text starts at the top again.
    FMessageRoom->prReset();
    prStackLabels(cWidth);
    const QList<QLabel*> labels{Lb_Title, Lb_Message, Lb_Comment};
    FMessageRoom->prFit(labels, cTop);
    // The bar takes its width from the title's; the title wraps in what is
    // left, as the others already fit in it.
    const int width = FMessageRoom->fnContent()->width();
    if (width < Lb_Title->width()) {
        prStackLabels(width);
        FMessageRoom->prFit(labels, cTop);
    }
}

void TfrmDeliveryFailPopup::prStackLabels(int ATitleWidth)
{
    Lb_Title->resize(ATitleWidth, Lb_Title->heightForWidth(ATitleWidth));
    const int total = Lb_Title->height() + Lb_Message->height() + Lb_Comment->height() + 12;
    const int height = Pan_Message->height();
    const int top = height < total ? cTop : static_cast<int>(std::lround((height - total) / 2.0));
    Lb_Title->move(0, top);
    Lb_Message->move(Lb_Message->x(), Lb_Title->y() + Lb_Title->height() + cGap);
    Lb_Comment->move(Lb_Comment->x(), Lb_Message->y() + Lb_Message->height() + cGap);
}
