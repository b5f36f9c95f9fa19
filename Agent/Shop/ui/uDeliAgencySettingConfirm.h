#pragma once

#include "Agent/Widgets/uPopupOKCancel.h"

// The unlink confirmation of the agency linking screen: the caller sets
// lblMsg and shows it modally; OK or Cancel.
class TfrmDeliAgencySettingConfirm : public TfrmPopupOKCancel
{
    Q_OBJECT

public:
    explicit TfrmDeliAgencySettingConfirm(QWidget* AOwner);
};
