/*
 * Keeps an edited copy of each receipt print form type and mirrors the copies of the current order
 * kind into latched button states for the rows, the switches and the voucher unit.
 * ShowFormSettings reads the copies into FRows, FSwitches and FUnit, then prApplyDependentRows
 * blanks the rows whose governing item is hidden. The click methods write the chosen value
 * straight into the copy of the row's page and keep the latched state in step. Only
 * SaveReceiptForms moves the copies into the settings store and the file; fnPreview reads the
 * copies without changing them.
 */
#include "uReceiptFormEditor.h"

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uJSONSetting.h"

// Each row pairs a page with the receipt item whose LetterSize and Bold its buttons edit; the same
// item on several pages is edited on each page's own copy.
const std::array<TFormatRow, cFormatRowCount> cFormatRows { {
    { rkCustomer, "번호표", riTcktNo },
    { rkCustomer, "배달 주소", riDelvAddr },
    { rkCustomer, "고객 연락처", riOrdConadrNo },
    { rkCustomer, "요청 사항", riReqPntCont },
    { rkCustomer, "메뉴 그룹", riMenuGrpNm },
    { rkCustomer, "메뉴", riMenuNm },
    { rkShop, "번호표", riTcktNo },
    { rkShop, "요청 사항", riReqPntCont },
    { rkShop, "메뉴 그룹", riMenuGrpNm },
    { rkShop, "메뉴", riMenuNm },
    { rkKitchen, "번호표", riTcktNo },
    { rkKitchen, "요청 사항", riReqPntCont },
    { rkKitchen, "메뉴 그룹", riMenuGrpNm },
    { rkKitchen, "메뉴", riMenuNm },
    { rkExchange, "번호표", riTcktNo },
    { rkExchange, "메뉴 그룹", riMenuGrpNm },
    { rkExchange, "메뉴", riMenuNm },
} };

// FPrice is set only on the voucher price switch, which edits the menu lines' ContentType instead
// of an item's Visible.
const std::array<TFormatSwitch, cFormatSwitchCount> cFormatSwitches { {
    { rkCustomer, "포장, 매장식사 주문서 고객 연락처", riOrdConadrNo, false },
    { rkCustomer, "주문 메뉴를 메뉴 그룹 단위로 표시", riMenuGrpNm, false },
    { rkCustomer, "사장님 할인 내역 표시", riDiscountDetails, false },
    { rkCustomer, "원산지 표시", riPatstoCooCont, false },
    { rkShop, "주문 메뉴를 메뉴 그룹 단위로 표시", riMenuGrpNm, false },
    { rkShop, "사장님 할인 내역 표시", riDiscountDetails, false },
    { rkShop, "고객 주문 횟수 표시", riMemberOrderCnt, false },
    { rkKitchen, "주문 메뉴를 메뉴 그룹 단위로 표시", riMenuGrpNm, false },
    { rkExchange, "번호표 표시", riTcktNo, false },
    { rkExchange, "교환권 가격 표시", riMenuNm, true },
} };

namespace {

// The printer's size byte of each size button.
constexpr std::array<uint8_t, 3> cSizeBytes { 17, 1, 0 };
// The voucher's menu lines with amounts, and with quantities only.
constexpr int32_t cContentAmounts = 0;
constexpr int32_t cContentQuantities = 1;

// The size button of the byte; none for a size the screen does not offer.
TSizeButton fnSizeButton(uint8_t letterSize)
{
    // The button is the index into cSizeBytes, so the enum order must match the array: byte 1 is
    // found at index 1 and gives sbMedium.
    for (std::size_t index = 0; index < cSizeBytes.size(); ++index)
        if (cSizeBytes[index] == letterSize)
            return TSizeButton(index);
    return sbNone;
}

bool fnSwitchValue(const TFormatSwitch& item, const TPrintOutFormat& form)
{
    const TLineFormat& line = fnReceiptItemLine(form, item.FItem);
    // The price switch reads On only when the menu line's ContentType is 0; any other value reads
    // Off.
    return item.FPrice ? line.ContentType == cContentAmounts : line.Visible;
}

// The switch whose Visible governs a row's being clickable, if any.
std::optional<TReceiptItem> fnGoverningItem(const TFormatRow& row)
{
    // The returned item is also the governing switch's item on that page, which lets prClickSwitch
    // find the rows a switch governs by matching page and item.
    if (row.FPage == rkCustomer && row.FItem == riOrdConadrNo)
        return riOrdConadrNo;
    // The menu-group rows of the customer, shop and kitchen pages follow their page's menu-group
    // switch; the voucher's menu-group row is not governed.
    if (row.FPage != rkExchange && row.FItem == riMenuGrpNm)
        return riMenuGrpNm;
    if (row.FPage == rkExchange && row.FItem == riTcktNo)
        return riTcktNo;
    return std::nullopt;
}

// The customer-contact switch, locked while the order kind is delivery.
constexpr std::size_t cContactSwitch = 0;

} // namespace

std::optional<TPrintFormType> fnEditedFormType(TReceiptOrderKind AOrderKind, TReceiptKind AReceiptKind)
{
    static constexpr std::array<std::array<int, 4>, 3> cTypes { {
        { pfDelvCust, pfDelvShop, pfDelvKitchen, -1 },
        { pfPackCust, pfPackShop, pfPackKitchen, pfPackExchange },
        { pfShopMealCust, pfShopMealShop, pfShopMealKitchen, pfShopMealExchange },
    } };
    // Table rows follow the order kinds and columns the receipt kinds; the delivery row's fourth
    // entry is -1, so the delivery voucher yields no form type.
    const int type = cTypes[AOrderKind][AReceiptKind];
    if (type < 0)
        return std::nullopt;
    return TPrintFormType(type);
}

TReceiptFormEditor::TReceiptFormEditor()
{
    // Without the global list every copy stays empty, so fnPageForm finds nothing and every click
    // is ignored.
    if (gGlobalList)
        for (int type = 0; type < cPrintFormTypeCount; ++type)
            FForms[type] = gGlobalList->PrintOutForm(TPrintFormType(type));
    ShowFormSettings(okDelivery);
}

std::optional<TPrintOutFormat>* TReceiptFormEditor::fnPageForm(TReceiptKind APage)
{
    const std::optional<TPrintFormType> type = fnEditedFormType(FOrderKind, APage);
    // Null both for the delivery voucher and for a form type whose copy was never loaded.
    if (!type || !FForms[*type])
        return nullptr;
    return &FForms[*type];
}

bool TReceiptFormEditor::prSelectOrderKind(TReceiptOrderKind AOrderKind)
{
    if (AOrderKind == FOrderKind)
        return false;
    ShowFormSettings(AOrderKind);
    // Delivery has no voucher copy, so a selected voucher page falls back to the customer page and
    // the voucher tab is hidden; other order kinds show it only when gShopMealSpclStoYN is set.
    if (AOrderKind == okDelivery) {
        if (FReceiptKind == rkExchange)
            SelectReceiptKind(rkCustomer);
        FExchangeVisible = false;
    } else {
        FExchangeVisible = gShopMealSpclStoYN;
    }
    return true;
}

void TReceiptFormEditor::SelectReceiptKind(TReceiptKind AReceiptKind)
{
    FReceiptKind = AReceiptKind;
}

void TReceiptFormEditor::prLatchRow(std::size_t ARow, const TPrintOutFormat& AForm)
{
    const TLineFormat& line = fnReceiptItemLine(AForm, cFormatRows[ARow].FItem);
    // A size the screen does not offer leaves the size buttons as they were.
    if (const TSizeButton size = fnSizeButton(line.LetterSize); size != sbNone)
        FRows[ARow].FSize = size;
    // Weight always latches, since Bold has only the two values.
    FRows[ARow].FWeight = line.Bold ? wbBold : wbNormal;
}

void TReceiptFormEditor::ShowFormSettings(TReceiptOrderKind AOrderKind)
{
    FOrderKind = AOrderKind;
    // Rows and switches of a page without a copy keep their previous latched state.
    for (std::size_t row = 0; row < cFormatRows.size(); ++row)
        if (const auto* form = fnPageForm(cFormatRows[row].FPage))
            prLatchRow(row, **form);
    for (std::size_t index = 0; index < cFormatSwitches.size(); ++index)
        if (const auto* form = fnPageForm(cFormatSwitches[index].FPage))
            FSwitches[index].FState = fnSwitchValue(cFormatSwitches[index], **form) ? swOn : swOff;
    // Under delivery FUnit keeps the unit latched by the last order kind that had a voucher.
    if (const auto* voucher = fnPageForm(rkExchange))
        FUnit = (*voucher)->PrintOutUnit();
    // Runs after the latch so rows whose governing item is hidden end blank instead of showing the
    // copy's values.
    prApplyDependentRows();
}

bool TReceiptFormEditor::fnRowEnabledByValue(std::size_t ARow, const TPrintOutFormat& AForm) const
{
    const TFormatRow& row = cFormatRows[ARow];
    // The delivery-address row depends on the order kind, not on a switch.
    if (row.FPage == rkCustomer && row.FItem == riDelvAddr)
        return FOrderKind == okDelivery;
    const std::optional<TReceiptItem> governing = fnGoverningItem(row);
    return !governing || fnReceiptItemLine(AForm, *governing).Visible;
}

void TReceiptFormEditor::prSetRowEnabled(std::size_t ARow, bool AEnabled)
{
    TRowState& state = FRows[ARow];
    // A disabled row shows no size or weight button latched.
    if (!AEnabled) {
        state = { sbNone, wbNone, false };
        return;
    }
    const bool wasDisabled = !state.FEnabled;
    state.FEnabled = true;
    // Re-enabling latches again from the copy, since disabling cleared the buttons; an already
    // enabled row keeps its state.
    if (wasDisabled)
        if (const auto* form = fnPageForm(cFormatRows[ARow].FPage))
            prLatchRow(ARow, **form);
}

void TReceiptFormEditor::prApplyDependentRows()
{
    for (std::size_t row = 0; row < cFormatRows.size(); ++row)
        if (const auto* form = fnPageForm(cFormatRows[row].FPage))
            prSetRowEnabled(row, fnRowEnabledByValue(row, **form));
    // Switch 0 is the customer-contact switch; under delivery it is locked, so prClickSwitch
    // ignores clicks on it.
    FSwitches[cContactSwitch].FLocked = FOrderKind == okDelivery;
}

void TReceiptFormEditor::prClickSize(std::size_t ARow, TSizeButton AButton)
{
    auto* form = fnPageForm(cFormatRows[ARow].FPage);
    TRowState& state = FRows[ARow];
    // Clicking the already latched button writes nothing.
    if (!form || !state.FEnabled || AButton == sbNone || state.FSize == AButton)
        return;
    state.FSize = AButton;
    // For example sbSmall writes cSizeBytes[2], byte 0, into the item's LetterSize.
    fnReceiptItemLine(**form, cFormatRows[ARow].FItem).LetterSize = cSizeBytes[AButton];
}

void TReceiptFormEditor::prClickWeight(std::size_t ARow, TWeightButton AButton)
{
    auto* form = fnPageForm(cFormatRows[ARow].FPage);
    TRowState& state = FRows[ARow];
    if (!form || !state.FEnabled || AButton == wbNone || state.FWeight == AButton)
        return;
    state.FWeight = AButton;
    fnReceiptItemLine(**form, cFormatRows[ARow].FItem).Bold = AButton == wbBold;
}

void TReceiptFormEditor::prClickSwitch(std::size_t ASwitch, bool AOn)
{
    const TFormatSwitch& item = cFormatSwitches[ASwitch];
    auto* form = fnPageForm(item.FPage);
    TSwitchView& view = FSwitches[ASwitch];
    const TSwitchState wanted = AOn ? swOn : swOff;
    if (!form || view.FLocked || view.FState == wanted)
        return;
    view.FState = wanted;
    TLineFormat& line = fnReceiptItemLine(**form, item.FItem);
    // For the price switch, On writes ContentType 0 (amounts) and Off writes 1 (quantities).
    if (item.FPrice)
        line.ContentType = AOn ? cContentAmounts : cContentQuantities;
    else
        line.Visible = AOn;
    // Rows on the same page that this switch governs follow the new state; turning a page's
    // menu-group switch off blanks that page's menu-group row.
    for (std::size_t row = 0; row < cFormatRows.size(); ++row)
        if (cFormatRows[row].FPage == item.FPage && fnGoverningItem(cFormatRows[row]) == item.FItem)
            prSetRowEnabled(row, AOn);
}

void TReceiptFormEditor::prClickUnit(TPrintOutUnit AUnit)
{
    auto* voucher = fnPageForm(rkExchange);
    // Only non-delivery order kinds have a voucher copy, so under delivery unit clicks are
    // ignored.
    if (!voucher || FUnit == AUnit)
        return;
    FUnit = AUnit;
    (*voucher)->SetPrintOutUnit(AUnit);
}

void TReceiptFormEditor::ResetForms()
{
    for (std::optional<TPrintOutFormat>& form : FForms)
        if (form)
            form->InitFormat();
    // Latches again with the current order kind so the buttons show the reset values.
    ShowFormSettings(FOrderKind);
}

bool TReceiptFormEditor::SaveReceiptForms()
{
    // Without the store nothing is written and the save still counts as successful.
    if (!gGlobalList)
        return true;
    for (const std::optional<TPrintOutFormat>& form : FForms)
        if (form)
            gGlobalList->SetPrintOutForm(*form);
    // The store's list is read back after the puts and written in cPrintFormTypeNames order,
    // skipping names the store lacks; with an empty list or no settings file object the file is
    // not written and true is returned.
    const TPrintOutFormatList stored = gGlobalList->PrintOutFormatList();
    if (stored.isEmpty() || !gReceiptFormSettings)
        return true;
    QList<TPrintOutFormat> inTypeOrder;
    for (const QString& name : cPrintFormTypeNames)
        if (stored.contains(name))
            inTypeOrder.append(stored.value(name));
    return fnSaveReceiptForms(*gReceiptFormSettings, inTypeOrder);
}

TPreviewStack TReceiptFormEditor::fnPreview() const
{
    const auto form = [this](TReceiptKind kind) -> std::optional<TPrintOutFormat> {
        const std::optional<TPrintFormType> type = fnEditedFormType(FOrderKind, kind);
        // Missing customer, shop and kitchen copies preview as default forms, while the voucher
        // stays empty, as it always is for delivery.
        return type ? FForms[*type] : std::nullopt;
    };
    TPreviewForms forms;
    forms.FCust = form(rkCustomer).value_or(TPrintOutFormat());
    forms.FShop = form(rkShop).value_or(TPrintOutFormat());
    forms.FKitchen = form(rkKitchen).value_or(TPrintOutFormat());
    forms.FExchange = form(rkExchange);
    return fnBuildPreview(FOrderKind, FReceiptKind, forms);
}
