/*
 * Popup with the OK/Cancel panel hidden and three fixed labels in pnlClient. The labels are
 * re-centred by prCentreLabels on every show, after the base class has handled the event.
 */
#include "uLoginInternetFail.h"

#include <QLabel>

TfrmLoginInternetFail::TfrmLoginInternetFail(QWidget* owner)
    : TfrmPopUpBase(owner)
{
    pnlOKCancel->hide();
    lblMsg1 = fnPlainLabel(pnlClient, 19);
    lblMsg1->setText(QStringLiteral("인터넷 연결 오류로"));
    lblMsg2 = fnPlainLabel(pnlClient, 19);
    lblMsg2->setText(QStringLiteral("주문접수 POS에 접속할 수 없습니다."));
    lblMsg3 = fnPlainLabel(pnlClient, 15);
    lblMsg3->setText(QStringLiteral("주문접수POS 재실행 또는 고객센터에 문의해주세요."));
}

void TfrmLoginInternetFail::showEvent(QShowEvent* event)
{
    TfrmPopUpBase::showEvent(event);
    prCentreLabels(pnlClient, {lblMsg1, lblMsg2, lblMsg3});
}
