/*
 * A fixed-size popup with two centred heading lines and a sentence whose number SetAutoSwitchTime
 * fills in. Each call lays the sentence's four labels out again, and the OK image closes with
 * mrOk. The constructor calls SetAutoSwitchTime(0) so the sentence is laid out before any caller
 * sets the minutes.
 */
#include "uAlertAutoSwitchTime.h"

#include <cmath>

#include <QLabel>

#include "Agent/Widgets/uModalResult.h"

namespace {

constexpr int cWidth = 510;
constexpr int cHeight = 320;
constexpr int cButtonHeight = 80;
constexpr int cSentenceTop = 150;

} // namespace

TfrmAlertAutoSwitchTime::TfrmAlertAutoSwitchTime(QWidget* AOwner)
    : TfrmOrderPopupBase(AOwner, cWidth, cHeight)
{
    setObjectName(QStringLiteral("frmAlertAutoSwitchTime"));
    pnlClient = fnPanel(QRect(0, 0, cWidth, cHeight - cButtonHeight));
    pnlClient->setObjectName(QStringLiteral("pnlClient"));
    // Centres by the label's width at the time of the call.
    const auto centre = [this](QLabel* ALabel, int ATop) { ALabel->move((pnlClient->width() - ALabel->width()) / 2, ATop); };
    centre(fnLabel(pnlClient, "Label1", QStringLiteral("예약주문 자동전환 시간이"), 22, true), 48);
    centre(fnLabel(pnlClient, "Label2", QStringLiteral("예약시간을 초과할 수 없습니다."), 22, true), 82);
    Lb_Commet1 = fnLabel(pnlClient, "Lb_Commet1", QStringLiteral("예약주문 자동전환 시간을"), 17);
    Lb_AutoSwitchTime = fnLabel(pnlClient, "Lb_AutoSwitchTime", QString(), 17, true);
    QPalette accent = Lb_AutoSwitchTime->palette();
    accent.setColor(QPalette::WindowText, QColor(0xFB, 0x52, 0x1C));
    Lb_AutoSwitchTime->setPalette(accent);
    Lb_AutoSwitchTime_Min = fnLabel(pnlClient, "Lb_AutoSwitchTime_Min", QStringLiteral("분"), 17);
    Lb_Commet2 = fnLabel(pnlClient, "Lb_Commet2", QStringLiteral("보다 작게 설정해 주세요."), 17);
    QWidget* buttons = fnPanel(QRect(0, cHeight - cButtonHeight, cWidth, cButtonHeight));
    btnOK = fnButton(buttons, "btnOK", QRect(0, 0, cWidth, cButtonHeight), QStringLiteral("IMG_POPUP_BASE_OK"), mrOk);
    SetAutoSwitchTime(0);
}

void TfrmAlertAutoSwitchTime::SetAutoSwitchTime(int32_t AMinutes)
{
    FAutoSwitchTime = AMinutes;
    Lb_AutoSwitchTime->setText(QString::number(AMinutes));
    // Sizes each part to its current text before measuring, so a number with more digits widens
    // the sentence and shifts it left.
    for (QLabel* part : {Lb_Commet1, Lb_AutoSwitchTime, Lb_AutoSwitchTime_Min, Lb_Commet2})
        part->adjustSize();
    const int parts =
        Lb_Commet1->width() + Lb_AutoSwitchTime->width() + Lb_AutoSwitchTime_Min->width() + Lb_Commet2->width();
    // The 8 covers the two 4-pixel gaps around the number; the number and "분" touch. For example,
    // parts 400 wide on a 510-wide panel start at 51.
    const int left = static_cast<int>(std::lround((pnlClient->width() - parts - 8) / 2.0));
    Lb_Commet1->move(left, cSentenceTop);
    Lb_AutoSwitchTime->move(Lb_Commet1->x() + Lb_Commet1->width() + 4, cSentenceTop);
    Lb_AutoSwitchTime_Min->move(Lb_AutoSwitchTime->x() + Lb_AutoSwitchTime->width(), cSentenceTop);
    Lb_Commet2->move(Lb_AutoSwitchTime_Min->x() + Lb_AutoSwitchTime_Min->width() + 4, cSentenceTop);
}
