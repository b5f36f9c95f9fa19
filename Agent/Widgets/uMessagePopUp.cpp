/*
 * Shows a message popup whose bottom line can count seconds down and then accept the dialog.
 * fnShowMessagePopUp builds the popup on the stack, sets the countdown, publishes it in
 * gMessagePopUp while it is modal and clears that pointer afterwards. showEvent places the
 * countdown line and lays out the message above it. The single-shot timer then drives
 * tmAutoCloseTimer once a second until the count reaches 0.
 */
#include "uMessagePopUp.h"

#include <QLabel>
#include <QTimer>

#include "Agent/Widgets/uPopUpScreen.h"

QPointer<TfrmMessagePopUp> gMessagePopUp;

namespace {

const QString cCountdownText = QStringLiteral("초 후 자동으로 확인됩니다.");
constexpr int cTimeMsgBottomGap = 8;

} // namespace

TfrmMessagePopUp::TfrmMessagePopUp(QWidget* owner)
    : TfrmPopUpBase(owner)
{
    pnlOKCancel->hide();
    lblMsg = fnMessageLabel(19);
    Lb_TimeMsg = fnPlainLabel(pnlClient, 15);
    Lb_TimeMsg->setText(QStringLiteral("3") + cCountdownText);
    // The line is only read. It lies over the lowest part of the message's
    // scroll bar, shown or empty, and a tap there belongs to the bar.
    Lb_TimeMsg->setAttribute(Qt::WA_TransparentForMouseEvents);
    tmAutoClose = new QTimer(this);
    tmAutoClose->setSingleShot(true);
    tmAutoClose->setInterval(1);
    connect(tmAutoClose, &QTimer::timeout, this, &TfrmMessagePopUp::tmAutoCloseTimer);
}

void TfrmMessagePopUp::showEvent(QShowEvent* event)
{
    TfrmPopUpBase::showEvent(event);
    // Without a countdown the line stays empty; the "3" set by the constructor is never seen.
    Lb_TimeMsg->clear();
    Lb_TimeMsg->setFixedWidth(pnlClient->width());
    Lb_TimeMsg->move(0, pnlClient->height() - Lb_TimeMsg->height() - cTimeMsgBottomGap);
    const bool countdown = FAutoClose && FAutoCloseTime > 0;
    // A message that scrolls ends above the countdown.
    prLayoutMessageLabel(lblMsg, 0, countdown ? pnlClient->height() - Lb_TimeMsg->y() : cMessageMargin);
    if (countdown) {
        Lb_TimeMsg->setText(QString::number(FAutoCloseTime) + cCountdownText);
        // The first tick comes at once. With FAutoCloseTime 3 the ticks show 3, 2, 1 and 0 a
        // second apart, and the tick that shows 0 accepts, about 3 seconds after the popup
        // appears.
        tmAutoClose->start(1);
    }
}

void TfrmMessagePopUp::tmAutoCloseTimer()
{
    // The timer is single-shot; each step stops it and starts it again for the next second.
    tmAutoClose->stop();
    Lb_TimeMsg->setText(QString::number(FAutoCloseTime) + cCountdownText);
    if (FAutoCloseTime != 0) {
        --FAutoCloseTime;
        tmAutoClose->start(1000);
    } else {
        accept();
    }
}

void fnShowMessagePopUp(QWidget* owner, const QString& title, const QString& message, bool autoClose,
                        int32_t autoCloseTime, bool dim)
{
    // A stack object is enough because fnShowPopUpModal returns only after the popup has closed.
    TfrmMessagePopUp popUp(owner);
    popUp.lblMsg->setText(fnDisplayText(fnPopUpText(title, message)));
    if (autoClose && autoCloseTime > 0) {
        popUp.FAutoClose = true;
        popUp.FAutoCloseTime = autoCloseTime;
    }
    gMessagePopUp = &popUp;
    fnShowPopUpModal(&popUp, owner, dim);
    gMessagePopUp = nullptr;
}
