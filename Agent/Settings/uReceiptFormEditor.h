#pragma once

#include <array>
#include <optional>

#include "Agent/Common/uPrintOutputFormat.h"
#include "Agent/Common/uReceiptFormFile.h"
#include "Agent/Settings/uReceiptPreview.h"

// The receipt form editor without its pixels: the eleven edited copies, the
// buttons each page shows latched, and what a click on them does.

enum TSizeButton { sbNone = -1, sbLarge, sbMedium, sbSmall };
enum TWeightButton { wbNone = -1, wbNormal, wbBold };
// Which half of an Off/On pair is latched.
enum TSwitchState { swNone, swOff, swOn };

// A row of size and weight buttons on a page.
struct TFormatRow
{
    TReceiptKind FPage;
    const char* FLabel;  // UTF-8
    TReceiptItem FItem;
};

// An Off/On pair on a page: the item's Visible, or for the voucher price
// switch the menu lines' ContentType (On 0, amounts; Off 1, quantities).
struct TFormatSwitch
{
    TReceiptKind FPage;
    const char* FLabel;  // UTF-8
    TReceiptItem FItem;
    bool FPrice;
};

// The rows and switches of the four pages in screen order.
constexpr std::size_t cFormatRowCount = 17;
constexpr std::size_t cFormatSwitchCount = 10;
extern const std::array<TFormatRow, cFormatRowCount> cFormatRows;
extern const std::array<TFormatSwitch, cFormatSwitchCount> cFormatSwitches;

struct TRowState
{
    TSizeButton FSize = sbNone;
    TWeightButton FWeight = wbNone;
    bool FEnabled = true;
};

struct TSwitchView
{
    TSwitchState FState = swNone;
    // The customer-contact switch of delivery: shown, not changeable.
    bool FLocked = false;
};

// The form type that (order kind, receipt kind) edits; none for a delivery
// voucher.
std::optional<TPrintFormType> fnEditedFormType(TReceiptOrderKind AOrderKind, TReceiptKind AReceiptKind);

class TReceiptFormEditor
{
public:
    // The opening state: delivery, customer slip, every button unlatched,
    // then latched from the copies, taken from the settings store when it
    // exists.
    TReceiptFormEditor();

    TReceiptOrderKind OrderKind() const { return FOrderKind; }
    TReceiptKind ReceiptKind() const { return FReceiptKind; }
    bool ExchangeVisible() const { return FExchangeVisible; }
    const std::optional<TPrintOutFormat>& fnForm(TPrintFormType AFormType) const { return FForms[AFormType]; }
    const TRowState& fnRow(std::size_t ARow) const { return FRows[ARow]; }
    const TSwitchView& fnSwitch(std::size_t ASwitch) const { return FSwitches[ASwitch]; }
    // The latched unit button of the voucher page.
    std::optional<TPrintOutUnit> fnUnit() const { return FUnit; }

    // An order-kind button pressed; false when it was the latched one.
    bool prSelectOrderKind(TReceiptOrderKind AOrderKind);
    void SelectReceiptKind(TReceiptKind AReceiptKind);
    void ShowFormSettings(TReceiptOrderKind AOrderKind);

    // Clicks on a page's buttons; a click on a disabled row or a locked
    // switch, or on a page without its copy, does nothing.
    void prClickSize(std::size_t ARow, TSizeButton AButton);
    void prClickWeight(std::size_t ARow, TWeightButton AButton);
    void prClickSwitch(std::size_t ASwitch, bool AOn);
    void prClickUnit(TPrintOutUnit AUnit);

    // Puts every copy back to the reset values; nothing is stored.
    void ResetForms();
    // Puts the copies into the settings store and writes the file; false
    // when the file could not be written.
    bool SaveReceiptForms();

    // The preview of the selected order kind and receipt kind.
    TPreviewStack fnPreview() const;

private:
    std::optional<TPrintOutFormat>* fnPageForm(TReceiptKind APage);
    void prLatchRow(std::size_t ARow, const TPrintOutFormat& AForm);
    void prSetRowEnabled(std::size_t ARow, bool AEnabled);
    // Enables the rows that hang on a value and locks the contact switch.
    void prApplyDependentRows();
    bool fnRowEnabledByValue(std::size_t ARow, const TPrintOutFormat& AForm) const;

    TReceiptOrderKind FOrderKind = okDelivery;
    TReceiptKind FReceiptKind = rkCustomer;
    bool FExchangeVisible = false;
    std::array<std::optional<TPrintOutFormat>, cPrintFormTypeCount> FForms;
    std::array<TRowState, cFormatRowCount> FRows;
    std::array<TSwitchView, cFormatSwitchCount> FSwitches;
    std::optional<TPrintOutUnit> FUnit;
};
