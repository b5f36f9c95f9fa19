/*
 * Builds a popup with its button row hidden, holding a headline and a hint label in the client
 * panel, and centres both labels each time it is shown.
 */
#include "uLoginInServiceFail.h"

#include <QLabel>

TfrmLoginInServiceFail::TfrmLoginInServiceFail(QWidget* owner)
    : TfrmPopUpBase(owner)
{
    pnlOKCancel->hide();
    lblMsg = fnHeadlineLabel(pnlClient, QStringLiteral("서비스를 이용하실 수 없습니다."));
    sttMsg = fnHintLabel(pnlClient, QStringLiteral("계속 서비스 이용이 안될 경우 고객센터로 문의해 주세요."));
}

void TfrmLoginInServiceFail::showEvent(QShowEvent* event)
{
    TfrmPopUpBase::showEvent(event);
    prCentreLabels(pnlClient, {lblMsg, sttMsg});
}
