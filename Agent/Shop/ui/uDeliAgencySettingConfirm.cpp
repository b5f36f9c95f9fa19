#include "uDeliAgencySettingConfirm.h"

TfrmDeliAgencySettingConfirm::TfrmDeliAgencySettingConfirm(QWidget* AOwner)
    : TfrmPopupOKCancel(AOwner)
{
    setObjectName(QStringLiteral("frmDeliAgencySettingConfirm"));
}
