#pragma once

#include "Agent/Main/ui/uPopupOKCancel.h"

// The unlink confirmation of the agency linking screen: the caller sets
// lblMsg and shows it modally; OK or Cancel.
class TfrmDeliAgencySettingConfirm : public TfrmPopupOKCancel
{
    Q_OBJECT

public:
    explicit TfrmDeliAgencySettingConfirm(QWidget* AOwner);
};
