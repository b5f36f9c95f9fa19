/*
 * Gives TPrepareTimeDialog a fixed kind for own-fleet delivery cooking time: its title, notes,
 * limits, limit texts, tag and timer name.
 */
#include "uODDelvCookTime.h"

namespace {

const TPrepareTimeDialogKind cKind{
    "frmODDelvCookTime",
    QStringLiteral("Poka배달 조리시간 설정"),
    {QStringLiteral("※ Poka배달은 설정하신 조리시간을 기반으로 Pokani가 배달예정시간을"),
     QStringLiteral("고객님에게 안내해 드립니다.")},
    false,
    cNormalCookLimit, cBusyCookLimit,
    QStringLiteral("※  “보통” 조리시간은 30분까지 설정 가능합니다."),
    QStringLiteral("※  “바쁨” 조리시간은 60분까지 설정 가능합니다."),
    QStringLiteral("(%1시 %2분 까지)"),
    QStringLiteral("uODDelvCookTime.SetBizStatList"),
    "tmRefreshCookTime",
};

} // namespace

// Set in the constructor; QPointer turns null by itself once the dialog is destroyed.
QPointer<TfrmODDelvCookTime> frmODDelvCookTime;

TfrmODDelvCookTime::TfrmODDelvCookTime(QWidget* AOwner)
    : TPrepareTimeDialog(AOwner, cKind)
{
    frmODDelvCookTime = this;
}
