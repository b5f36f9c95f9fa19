#pragma once

#include "Agent/Print/uPrintOutputs.h"

class TSlipLayout;

// The ESC/POS slips of an order: customer and shop slips, kitchen sheets and
// exchange vouchers, one page per copy in code page 949.
class TReceiptSlips final : public TReceiptSlipBuilder
{
public:
    bool Make_Customer_Slip(const TOrder& AOrder, TPageList& APages, int32_t ACopies, bool AReissue) override;
    bool Make_Shop_Slip(const TOrder& AOrder, TPageList& APages, int32_t ACopies, bool AReissue) override;
    bool Make_Kitchen_Order(const TOrder& AOrder, TPageList& APages, int32_t ACopies, bool AReissue) override;
    bool Make_Linked_Kitchen_Order(const TOrder& AOrder, const QList<TPrinterMenuLink>& AMenuLinkList,
                                   TPageList& APages, bool AReissue, int32_t ACopies) override;
    bool Make_Exchange_Voucher(const TOrder& AOrder, TPageList& APages, int32_t ACopies, bool AReissue) override;
};
