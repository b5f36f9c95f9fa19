/*
 * Builds three yes/no popups on TfrmOrderPopupBase. Each places its question labels on a white
 * panel above a button panel. Each button ends the dialog with mrOk or mrCancel through fnButton.
 * The labels are centred at show time, after callers may have changed their texts.
 */
#include "uOrderConfirmPopups.h"

#include <QLabel>

#include "Agent/Widgets/uModalResult.h"
#include "Agent/Widgets/uPopUpBase.h"

namespace {

constexpr int cHeight = 280;
constexpr int cButtonHeight = 80;

// The question's lines as one column in the space above the buttons.
void prCentreQuestion(QWidget* AForm, const QList<QLabel*>& ALines)
{
    // The area is the first label's parent, so ALines must not be empty and all its labels must
    // share that parent.
    QWidget* area = ALines.first()->parentWidget();
    // Matches the panel that fnPanel placed. For a 510 x 280 client the form is 512 x 282, so the
    // area is (1, 1, 510, 200), with the 80-pixel button row below it.
    area->setGeometry(1, 1, AForm->width() - 2, AForm->height() - 2 - cButtonHeight);
    prCentreLabels(area, ALines);
}

} // namespace

TfrmCallCancelPopup::TfrmCallCancelPopup(QWidget* AOwner)
    : TfrmOrderPopupBase(AOwner, 510, cHeight)
{
    setObjectName(QStringLiteral("frmCallCancelPopup"));
    QWidget* area = fnPanel(QRect(0, 0, 510, cHeight - cButtonHeight));
    Lb_Message = fnLabel(area, "Lb_Message", QStringLiteral("배달기사 호출을 취소하시겠습니까?"), 20, true);
    QWidget* buttons = fnPanel(QRect(0, cHeight - cButtonHeight, 510, cButtonHeight));
    // The two buttons split the 510-pixel row into two halves of 255.
    Img_Update = fnButton(buttons, "Img_Update", QRect(0, 0, 255, cButtonHeight),
                          QStringLiteral("IMG_POPUP_DELIVERY_CALL_CANCEL"), mrOk);
    Img_Close = fnButton(buttons, "Img_Close", QRect(255, 0, 255, cButtonHeight),
                         QStringLiteral("IMG_POPUP_DELIVERY_CALL_CANCEL_CLOSE"), mrCancel);
}

void TfrmCallCancelPopup::showEvent(QShowEvent* event)
{
    TfrmOrderPopupBase::showEvent(event);
    // Centred here rather than in the constructor because the caller may replace the question text
    // before showing.
    prCentreQuestion(this, {Lb_Message});
}

TfrmPopupCooking::TfrmPopupCooking(QWidget* AOwner)
    : TfrmOrderPopupBase(AOwner, 510, cHeight)
{
    setObjectName(QStringLiteral("frmPopupCooking"));
    QWidget* area = fnPanel(QRect(0, 0, 510, cHeight - cButtonHeight));
    lblMsg1 = fnLabel(area, "lblMsg1", QStringLiteral("고객이 주문하신 음식이 배달 완료 되었나요?"), 20, true);
    lblMsg2 = fnLabel(area, "lblMsg2", QStringLiteral("확인을 선택하시면 배달이 완료처리 됩니다"), 16);
    QWidget* buttons = fnPanel(QRect(0, cHeight - cButtonHeight, 510, cButtonHeight));
    btnOK = fnButton(buttons, "btnOK", QRect(0, 0, 255, cButtonHeight), QStringLiteral("IMG_POPUP_BASE_CONFIRM_OK"),
                     mrOk);
    btnCancel = fnButton(buttons, "btnCancel", QRect(255, 0, 255, cButtonHeight),
                         QStringLiteral("IMG_POPUP_BASE_CONFIRM_CANCEL"), mrCancel);
}

void TfrmPopupCooking::showEvent(QShowEvent* event)
{
    TfrmOrderPopupBase::showEvent(event);
    // Both lines are centred as one column, so a longer text set by the caller still fits.
    prCentreQuestion(this, {lblMsg1, lblMsg2});
}

TfrmOwnerDeliveryCookStartConfirm::TfrmOwnerDeliveryCookStartConfirm(QWidget* AOwner)
    : TfrmOrderPopupBase(AOwner, 512, cHeight)
{
    setObjectName(QStringLiteral("frmOwnerDeliveryCookStartConfirm"));
    QWidget* area = fnPanel(QRect(0, 0, 512, cHeight - cButtonHeight));
    Label2 = fnLabel(area, "Label2", QStringLiteral("음식이 모두 준비되셨나요?"), 20, true);
    Label1 = fnLabel(area, "Label1", QStringLiteral("라이더에게 조리완료 상태가 전달됩니다."), 16);
    QWidget* buttons = fnPanel(QRect(0, cHeight - cButtonHeight, 512, cButtonHeight));
    // This popup is 512 wide, so each button is 256.
    Img_OK = fnButton(buttons, "Img_OK", QRect(0, 0, 256, cButtonHeight),
                      QStringLiteral("IMG_OWNER_DELIVERY_COOK_FINISH"), mrOk);
    Img_Close = fnButton(buttons, "Img_Close", QRect(256, 0, 256, cButtonHeight),
                         QStringLiteral("IMG_OWNER_DELIVERY_COOK_CONTINUE"), mrCancel);
}

void TfrmOwnerDeliveryCookStartConfirm::showEvent(QShowEvent* event)
{
    TfrmOrderPopupBase::showEvent(event);
    prCentreQuestion(this, {Label2, Label1});
}
