#pragma once

#include <QList>
#include <QString>

#include "Agent/Common/uPrintOutputFormat.h"

class TJSONNode;
class TJSONSetting;

// The receipt output-format file (settings_receipt_form.json): its keys, the
// value a missing key takes, and the one reader and writer of its forms.

// The items of a form in file order.
enum TReceiptItem : int {
    riTcktNo,
    riMemberOrderCnt,
    riDelvAddr,
    riOrdConadrNo,
    riReqPntCont,
    riMenuGrpNm,
    riMenuNm,
    riDiscountDetails,
    riPatstoCooCont
};
constexpr int cReceiptItemCount = riPatstoCooCont + 1;

// What a form is printed for; forms of one group share their defaults.
enum TReceiptFormGroup { rgCustomer, rgShop, rgKitchen, rgVoucher };

// The flags the first-start defaults take from the printer slots of an older
// installation.
struct TReceiptFormFlags
{
    bool FLarge = true;
    bool FOrigin = true;
    bool FForm1 = false;
};

// The node below the root that holds the forms, and the root's step of the
// shop-meal adjustment.
inline const QString cOutputFormatKey = QStringLiteral("OutputFormat");
inline const QString cMigrationStepKey = QStringLiteral("MigrationStep");
// The five keys of an item, in file order, and the form's voucher unit.
inline const QString cContentTypeKey = QStringLiteral("ContentType");
inline const QString cLetterSizeKey = QStringLiteral("LetterSize");
inline const QString cMagnificationKey = QStringLiteral("Magnification");
inline const QString cBoldKey = QStringLiteral("Bold");
inline const QString cVisibleKey = QStringLiteral("Visible");
inline const QString cOutputUnitKey = QStringLiteral("OutputUnit");

QString fnReceiptFormKey(TPrintFormType AFormType);
QString fnReceiptItemKey(TReceiptItem AItem);
TReceiptFormGroup fnReceiptFormGroup(TPrintFormType AFormType);
TLineFormat& fnReceiptItemLine(TPrintOutFormat& AFormat, TReceiptItem AItem);
const TLineFormat& fnReceiptItemLine(const TPrintOutFormat& AFormat, TReceiptItem AItem);

// The value a missing item takes on the first start.
TLineFormat fnReceiptItemDefault(TPrintFormType AFormType, TReceiptItem AItem, const TReceiptFormFlags& AFlags);

// The item's node in the file, created when missing.
TJSONNode fnReceiptItemNode(TJSONSetting& AFile, TPrintFormType AFormType, TReceiptItem AItem);

// Reads one form, adding every missing key with its default; the discount
// details keep only their Visible and are written back plain.
TPrintOutFormat fnReadReceiptForm(TJSONSetting& AFile, TPrintFormType AFormType, const TReceiptFormFlags& AFlags);

// Sets the five keys of the item node; present keys keep their place.
void WriteLineFormat(TJSONSetting& AFile, const TLineFormat& ALineFormat, const TJSONNode& AItemNode);
// Writes every item and the unit of each form into the tree and saves the
// file once; false when the file could not be written.
bool fnSaveReceiptForms(TJSONSetting& AFile, const QList<TPrintOutFormat>& AFormats);
