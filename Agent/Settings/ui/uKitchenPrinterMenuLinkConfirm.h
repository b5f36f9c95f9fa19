#pragma once

#include <cstdint>

#include "Agent/Widgets/uPopUpBase.h"

// Asks what to do with unsaved menu links: view 0 when moving to another
// printer or shop, view 1 when closing. OK saves.
class TfrmKitchenPrinterMenuLinkConfirm : public TfrmPopUpBase
{
    Q_OBJECT

public:
    explicit TfrmKitchenPrinterMenuLinkConfirm(QWidget* AOwner);

    void setMsg(const QString& AValue);
    int32_t ViewType() const { return FViewType; }
    void setViewType(int32_t AValue);

    QLabel* lblMsg;
    TImage* Img_OK;
    TImage* Img_Cancel;

protected:
    void showEvent(QShowEvent* AEvent) override;

private:
    int32_t FViewType = 0;
};
