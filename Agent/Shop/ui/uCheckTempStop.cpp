/*
 * Shows a popup confirming a store pause. Each setter stores its value, rewrites its label and
 * resizes it, and showEvent recentres both labels in the client panel.
 */
#include "uCheckTempStop.h"

#include <QLabel>

TfrmCheckTempStop::TfrmCheckTempStop(QWidget* owner)
    : TfrmPopUpBase(owner)
    , Lb_Msg(fnHeadlineLabel(pnlClient, QString()))
    , Lb_BizStopTime(fnHintLabel(pnlClient, QString()))
{
    // btnOK confirms through the base and swaps its pictures itself.
    pnlOKCancel->hide();
    // Seeds both labels so they hold text before any caller sets values; a null date gives an
    // empty end time.
    SetPauseTime(0);
    SetBizStopTime(QDateTime());
}

void TfrmCheckTempStop::SetPauseTime(int8_t value)
{
    FPauseTime = value;
    // For example, 15 gives "15분 동안 가게를 잠시 정지합니다".
    Lb_Msg->setText(QStringLiteral("%1분 동안 가게를 잠시 정지합니다").arg(value));
    Lb_Msg->adjustSize();
}

void TfrmCheckTempStop::SetBizStopTime(const QDateTime& value)
{
    FBizStopTime = value;
    Lb_BizStopTime->setText(value.toString(QStringLiteral("(HH시 mm분까지)")));
    Lb_BizStopTime->adjustSize();
}

void TfrmCheckTempStop::showEvent(QShowEvent* event)
{
    TfrmPopUpBase::showEvent(event);
    prCentreLabels(pnlClient, {Lb_Msg, Lb_BizStopTime});
}
