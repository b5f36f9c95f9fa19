#include "uPopHtmlConfirm.h"

#include <QLabel>
#include <QLayout>

namespace {

constexpr int cClientHeight = 373;
constexpr int cMsgLeft = 77;
constexpr int cMsgTop = 60;
// Room kept around a message that outgrows the client area.
constexpr int cMsgMargin = 20;

} // namespace

TfrmPopHtmlConfirm::TfrmPopHtmlConfirm(QWidget* owner)
    : TfrmPopUpBase(owner)
{
    // Unlike the other popups this one may grow.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    resize(width(), cClientHeight + 2);
    pnlOKCancel->hide();
    pnlMsg = fnHtmlLabel(pnlClient, 17);
    pnlMsg->move(cMsgLeft, cMsgTop);
    prApplyLayout();
}

void TfrmPopHtmlConfirm::setAlertType(TQXAlertType value)
{
    if (value == FAlertType)
        return;
    FAlertType = value;
    pnlOK->setVisible(value == atOk);
    pnlOKCancel->setVisible(value == atConfirm);
    prApplyLayout();
}

void TfrmPopHtmlConfirm::setAlertMessage(const QString& value)
{
    FAlertMessage = value;
    pnlMsg->setWordWrap(false);
    pnlMsg->setMinimumSize(0, 0);
    pnlMsg->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    prSetHtml(pnlMsg, value);
    if (value.isEmpty())
        return;
    if (pnlMsg->width() > pnlClient->width()) {
        const int msgWidth = width() - cMsgMargin;
        pnlMsg->setWordWrap(true);
        pnlMsg->setFixedSize(msgWidth, pnlMsg->heightForWidth(msgWidth));
    }
    if (pnlMsg->height() > pnlClient->height()) {
        resize(width(), pnlMsg->height() + pnlOKCancel->height() + cMsgMargin);
        prApplyLayout();
    }
    prCentreInParent(pnlMsg);
    (FAlertType == atOk ? pnlOK : pnlOKCancel)->update();
}

void TfrmPopHtmlConfirm::prApplyLayout()
{
    layout()->invalidate();
    layout()->activate();
}
