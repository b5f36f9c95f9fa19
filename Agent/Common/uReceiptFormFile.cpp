#include "uReceiptFormFile.h"

#include <array>

#include "Agent/Common/uJSONSetting.h"

namespace {

const std::array<const char*, cPrintFormTypeCount> cFormKeys { "DeliveryReceiptForm-Customer",
    "DeliveryReceiptForm-Shop", "Delivery-KitchenOrderForm", "PackagingReceiptForm-Customer",
    "PackagingReceiptForm-Shop", "Packaging-KitchenOrderForm", "Packaging-ExchangeVoucherForm",
    "ShopMealReceiptForm-Customer", "ShopMealReceiptForm-Shop", "ShopMeal-KitchenOrderForm",
    "ShopMeal-ExchangeVoucherForm" };

const std::array<const char*, cReceiptItemCount> cItemKeys { "TcktNo", "MemberOrderCnt", "DelvAddr",
    "OrdConadrNo", "ReqPntCont", "MenuGrpNm", "MenuNm", "DiscountDetails", "PatstoCooCont" };

TLineFormat fnLine(int32_t contentType, uint8_t letterSize, bool bold, bool visible)
{
    return { contentType, letterSize, false, bold, visible };
}

// An ordinal read back from the file; out of range gives the default.
TPrintOutUnit fnOutputUnit(int32_t value)
{
    return value >= puOrder && value <= puMenu ? TPrintOutUnit(value) : puOrder;
}

// The four keys before Visible: how the item looks when it prints.
void prWriteLookKeys(TJSONSetting& file, const TLineFormat& line, const TJSONNode& node)
{
    file.AddKeyValue(node, cContentTypeKey, line.ContentType);
    file.AddKeyValue(node, cLetterSizeKey, int32_t(line.LetterSize));
    file.AddKeyValue(node, cMagnificationKey, line.Magnification);
    file.AddKeyValue(node, cBoldKey, line.Bold);
}

} // namespace

QString fnReceiptFormKey(TPrintFormType AFormType)
{
    return QString::fromLatin1(cFormKeys[AFormType]);
}

QString fnReceiptItemKey(TReceiptItem AItem)
{
    return QString::fromLatin1(cItemKeys[AItem]);
}

TReceiptFormGroup fnReceiptFormGroup(TPrintFormType AFormType)
{
    switch (AFormType) {
    case pfDelvCust:
    case pfPackCust:
    case pfShopMealCust:
        return rgCustomer;
    case pfDelvShop:
    case pfPackShop:
    case pfShopMealShop:
        return rgShop;
    case pfDelvKitchen:
    case pfPackKitchen:
    case pfShopMealKitchen:
        return rgKitchen;
    case pfPackExchange:
    case pfShopMealExchange:
        break;
    }
    return rgVoucher;
}

const TLineFormat& fnReceiptItemLine(const TPrintOutFormat& AFormat, TReceiptItem AItem)
{
    switch (AItem) {
    case riTcktNo:
        return AFormat.TcktNo();
    case riMemberOrderCnt:
        return AFormat.MemberOrderCnt();
    case riDelvAddr:
        return AFormat.DelvAddr();
    case riOrdConadrNo:
        return AFormat.OrdConadrNo();
    case riReqPntCont:
        return AFormat.ReqPntCont();
    case riMenuGrpNm:
        return AFormat.MenuGrpNm();
    case riMenuNm:
        return AFormat.MenuNm();
    case riDiscountDetails:
        return AFormat.DCDetails();
    case riPatstoCooCont:
        break;
    }
    return AFormat.PatstoCooCont();
}

TLineFormat& fnReceiptItemLine(TPrintOutFormat& AFormat, TReceiptItem AItem)
{
    return const_cast<TLineFormat&>(fnReceiptItemLine(static_cast<const TPrintOutFormat&>(AFormat), AItem));
}

TLineFormat fnReceiptItemDefault(TPrintFormType AFormType, TReceiptItem AItem, const TReceiptFormFlags& AFlags)
{
    const TReceiptFormGroup group = fnReceiptFormGroup(AFormType);
    const bool customerOrShop = group == rgCustomer || group == rgShop;
    const uint8_t s = AFlags.FLarge ? 1 : 0;
    const TLineFormat sizedBold = fnLine(0, s, true, true);
    const TLineFormat none;
    switch (AItem) {
    case riTcktNo:
        return sizedBold;
    case riMemberOrderCnt:
        return fnLine(0, 0, false, group == rgShop);
    case riDelvAddr:
        return AFormType == pfDelvCust ? sizedBold : none;
    case riOrdConadrNo:
        return group == rgCustomer ? sizedBold : none;
    case riReqPntCont:
        return group == rgVoucher ? none : sizedBold;
    case riMenuGrpNm:
        return fnLine(0, s, true, group == rgVoucher || (customerOrShop && AFlags.FForm1));
    case riMenuNm:
        return customerOrShop ? fnLine(0, s, !AFlags.FForm1, true) : fnLine(1, 1, false, true);
    case riDiscountDetails:
        return fnLine(0, 0, false, customerOrShop);
    case riPatstoCooCont:
        break;
    }
    return fnLine(0, 0, false, group == rgCustomer && AFlags.FOrigin);
}

TJSONNode fnReceiptItemNode(TJSONSetting& AFile, TPrintFormType AFormType, TReceiptItem AItem)
{
    return AFile.AddChildNode(AFile.rootJSON(), cOutputFormatKey, fnReceiptFormKey(AFormType), fnReceiptItemKey(AItem));
}

TPrintOutFormat fnReadReceiptForm(TJSONSetting& AFile, TPrintFormType AFormType, const TReceiptFormFlags& AFlags)
{
    const TJSONNode form = AFile.AddChildNode(AFile.rootJSON(), cOutputFormatKey, fnReceiptFormKey(AFormType));
    TPrintOutFormat format;
    format.SetPrintFormType(AFormType);
    for (int index = 0; index < cReceiptItemCount; ++index) {
        const auto item = TReceiptItem(index);
        const TJSONNode node = AFile.AddChildNode(form, fnReceiptItemKey(item));
        const TLineFormat defaults = fnReceiptItemDefault(AFormType, item, AFlags);
        TLineFormat& line = fnReceiptItemLine(format, item);
        if (item == riDiscountDetails) {
            // Discount details always print plain; only whether they print
            // at all is a choice.
            line = defaults;
            prWriteLookKeys(AFile, line, node);
            line.Visible = AFile.ReadBool(node, cVisibleKey, defaults.Visible);
            continue;
        }
        line.ContentType = AFile.ReadInteger(node, cContentTypeKey, defaults.ContentType);
        const int32_t size = AFile.ReadInteger(node, cLetterSizeKey, defaults.LetterSize);
        line.LetterSize = size >= 0 && size <= 255 ? uint8_t(size) : defaults.LetterSize;
        line.Magnification = AFile.ReadBool(node, cMagnificationKey, defaults.Magnification);
        line.Bold = AFile.ReadBool(node, cBoldKey, defaults.Bold);
        line.Visible = AFile.ReadBool(node, cVisibleKey, defaults.Visible);
    }
    // Read last, so that a fresh file holds the unit after the nine items.
    format.SetPrintOutUnit(fnOutputUnit(AFile.ReadInteger(form, cOutputUnitKey, puOrder)));
    return format;
}

void WriteLineFormat(TJSONSetting& AFile, const TLineFormat& ALineFormat, const TJSONNode& AItemNode)
{
    prWriteLookKeys(AFile, ALineFormat, AItemNode);
    AFile.AddKeyValue(AItemNode, cVisibleKey, ALineFormat.Visible);
}

bool fnSaveReceiptForms(TJSONSetting& AFile, const QList<TPrintOutFormat>& AFormats)
{
    for (const TPrintOutFormat& format : AFormats) {
        const TJSONNode form =
            AFile.AddChildNode(AFile.rootJSON(), cOutputFormatKey, fnReceiptFormKey(format.PrintFormType()));
        for (int index = 0; index < cReceiptItemCount; ++index) {
            const auto item = TReceiptItem(index);
            WriteLineFormat(AFile, fnReceiptItemLine(format, item), AFile.AddChildNode(form, fnReceiptItemKey(item)));
        }
        AFile.AddKeyValue(form, cOutputUnitKey, int32_t(format.PrintOutUnit()));
    }
    return AFile.SaveToFile();
}
