/*
 * Lays out a popup whose rich-text message can grow the form. The message is first measured
 * unwrapped, then wrapped to the form's width less cMsgMargin when it is wider than the client
 * area. The form then grows to fit, capped by fnMaxHeight. The layout is applied at once after
 * each change, so the client's size is current before the message is centred.
 */
#include "uPopHtmlConfirm.h"

#include <algorithm>

#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QScreen>

#include "Agent/Widgets/uMessageRoom.h"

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
    // The base fixed the size; lifting both limits lets resize change the height.
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    // The extra two pixels are the one-pixel layout margins above and below.
    resize(width(), cClientHeight + 2);
    pnlOKCancel->hide();
    FMessageRoom = new TMessageRoom(pnlClient);
    pnlMsg = fnHtmlLabel(FMessageRoom->fnContent(), 17);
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
    FMessageRoom->prReset();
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
        // Example: a 600-high message with 80-high buttons asks for 600 + 80 + 20 = 700, or less
        // when the owner is lower.
        resize(width(), std::min(pnlMsg->height() + pnlOKCancel->height() + cMsgMargin, fnMaxHeight()));
        prApplyLayout();
        FMessageRoom->prReset();
    }
    prCentreInParent(pnlMsg);
    // Grown as far as it may, the popup scrolls the rest: centred, the
    // message would start above the area and lose its first lines there.
    if (pnlMsg->height() > pnlClient->height()) {
        pnlMsg->move(pnlMsg->x(), cMsgMargin);
        FMessageRoom->prFit({pnlMsg}, cMsgMargin);
    }
    (FAlertType == atOk ? pnlOK : pnlOKCancel)->update();
}

int TfrmPopHtmlConfirm::fnMaxHeight() const
{
    if (const QWidget* owner = parentWidget())
        return owner->height();
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().height() : QWIDGETSIZE_MAX;
}

void TfrmPopHtmlConfirm::prApplyLayout()
{
    layout()->invalidate();
    layout()->activate();
}
