#pragma once

#include <cstdint>

#include <QStringList>

// The printed forms whose items staff can switch on and off. The ordinals are
// stored, and the member names are the keys of the formats in the settings
// file and in the settings store.
enum TPrintFormType : int {
    pfDelvCust,
    pfDelvShop,
    pfDelvKitchen,
    pfPackCust,
    pfPackShop,
    pfPackKitchen,
    pfPackExchange,
    pfShopMealCust,
    pfShopMealShop,
    pfShopMealKitchen,
    pfShopMealExchange
};
constexpr int cPrintFormTypeCount = pfShopMealExchange + 1;

// Member names of TPrintFormType, in ordinal order.
inline const QStringList cPrintFormTypeNames { QStringLiteral("pfDelvCust"), QStringLiteral("pfDelvShop"),
    QStringLiteral("pfDelvKitchen"), QStringLiteral("pfPackCust"), QStringLiteral("pfPackShop"),
    QStringLiteral("pfPackKitchen"), QStringLiteral("pfPackExchange"), QStringLiteral("pfShopMealCust"),
    QStringLiteral("pfShopMealShop"), QStringLiteral("pfShopMealKitchen"),
    QStringLiteral("pfShopMealExchange") };

// How many exchange vouchers an order gives: one per order, per menu group or
// per menu line.
enum TPrintOutUnit : int { puOrder, puMenuGroup, puMenu };

// How one item of a slip is printed; the slip layouts give ContentType and
// LetterSize their meaning.
struct TLineFormat
{
    int32_t ContentType = 0;
    uint8_t LetterSize = 0;
    bool Magnification = false;
    bool Bold = false;
    bool Visible = false;

    bool operator==(const TLineFormat&) const = default;
};

// The items of one printed form and how each is printed. A value type: a
// copy carries the form type, the unit and every item.
class TPrintOutFormat
{
public:
    // The blank format: delivery customer slip, one voucher per order,
    // nothing printed.
    TPrintOutFormat() = default;
    // The factory defaults of the form type.
    explicit TPrintOutFormat(TPrintFormType APrintFormType);

    // Resets the items to the defaults of the form type; exchange vouchers
    // also go back to one per order.
    void InitFormat();

    TPrintFormType PrintFormType() const { return FPrintFormType; }
    void SetPrintFormType(TPrintFormType value) { FPrintFormType = value; }
    TPrintOutUnit PrintOutUnit() const { return FPrintOutUnit; }
    void SetPrintOutUnit(TPrintOutUnit value) { FPrintOutUnit = value; }

    // Each item is read and changed in place (for example
    // format.TcktNo().LetterSize = 17).
    const TLineFormat& TcktNo() const { return FTcktNo; }
    TLineFormat& TcktNo() { return FTcktNo; }
    const TLineFormat& MemberOrderCnt() const { return FMemberOrderCnt; }
    TLineFormat& MemberOrderCnt() { return FMemberOrderCnt; }
    const TLineFormat& DelvAddr() const { return FDelvAddr; }
    TLineFormat& DelvAddr() { return FDelvAddr; }
    const TLineFormat& OrdConadrNo() const { return FOrdConadrNo; }
    TLineFormat& OrdConadrNo() { return FOrdConadrNo; }
    const TLineFormat& ReqPntCont() const { return FReqPntCont; }
    TLineFormat& ReqPntCont() { return FReqPntCont; }
    const TLineFormat& MenuGrpNm() const { return FMenuGrpNm; }
    TLineFormat& MenuGrpNm() { return FMenuGrpNm; }
    const TLineFormat& MenuNm() const { return FMenuNm; }
    TLineFormat& MenuNm() { return FMenuNm; }
    const TLineFormat& DCDetails() const { return FDCDetails; }
    TLineFormat& DCDetails() { return FDCDetails; }
    const TLineFormat& PatstoCooCont() const { return FPatstoCooCont; }
    TLineFormat& PatstoCooCont() { return FPatstoCooCont; }

    bool operator==(const TPrintOutFormat&) const = default;

private:
    TPrintFormType FPrintFormType = pfDelvCust;
    TPrintOutUnit FPrintOutUnit = puOrder;
    TLineFormat FTcktNo;
    TLineFormat FMemberOrderCnt;
    TLineFormat FDelvAddr;
    TLineFormat FOrdConadrNo;
    TLineFormat FReqPntCont;
    TLineFormat FMenuGrpNm;
    TLineFormat FMenuNm;
    TLineFormat FDCDetails;
    TLineFormat FPatstoCooCont;
};
