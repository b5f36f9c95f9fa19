/*
 * Maps label-printer status codes to display text and this program's alignment and direction
 * values to the SDK's enumerations. TLPrintData owns one print item whose class follows its data
 * type, and TextV hands it out only for text.
 */
#include "Agent/Common/uLabelPrinter.h"

#include <array>

namespace {

struct TStatusText
{
    int32_t FCode;
    const char* FText;
};

// Looked up by a linear search; codes between the entries, such as 17 to 59, fall to the formatted
// fallback.
const std::array<TStatusText, 24> cStatusTexts = {{
    {0, "정상 상태"},
    {1, "용지없음"},
    {2, "덮개 열림"},
    {3, "커터 걸림"},
    {4, "TPH 과열"},
    {5, "자동 센싱 실패 (갭 감지 에러)"},
    {6, "리본 없음"},
    {7, ""},
    {8, "과열"},
    {9, "인쇄중"},
    {10, "프린터기 일시중지"},
    {11, "보드 과열"},
    {12, "모터 과열"},
    {13, "라벨 가져가기 대기 중"},
    {14, "이미지 버퍼에 라벨 구성중"},
    {15, "인쇄된 라벨이 PEELER에 붙어 있음"},
    {16, "RFID 대기 상태"},
    {60, "정의되지 않은 PARAMETER"},
    {71, "연결 실패"},
    {72, "모델명 확인 실패"},
    {73, ""},
    {74, "쓰기 실패"},
    {75, "읽기 실패"},
    {99, "알 수 없는 에러"},
}};

}  // namespace

// Example: code 3 finds its entry; code 20 matches none and returns the fallback text with %1
// replaced by 20.
QString GetLabelPrinterStatusText(int32_t ACode)
{
    for (const TStatusText& entry : cStatusTexts) {
        if (entry.FCode == ACode)
            return QString::fromUtf8(entry.FText);
    }
    return QStringLiteral("알 수 없는 에러(Code: %1)").arg(ACode);
}

SLCS_TEXT_ALIGNMENT LabelAlignToSdk(TLPrintAlign AAlign)
{
    // paLeft and any value outside the enumeration both give LEFTALIGN.
    switch (AAlign) {
    case paCenter:
        return CENTERALIGN;
    case paRight:
        return RIGHTALIGN;
    case paLeft:
        break;
    }
    return LEFTALIGN;
}

SLCS_FONT_DIRECTION LabelDirectionToSdk(TLPrintDirection ADirection)
{
    return ADirection == pdRightToLeft ? RIGHTTOLEFT : LEFTTORIGHT;
}

void TLPrtItemTextV::SetValue(double AX, double AY, int32_t AFontWidth, int32_t AFontHeight, bool ABold,
                              bool AReversePrinting, bool AItalic, TLPrintAlign ATextAlignment,
                              TLPrintDirection ATextDirection, const QString& AText)
{
    FStartX = AX;
    FStartY = AY;
    FFontWidth = AFontWidth;
    FFontHeight = AFontHeight;
    FBold = ABold;
    FReverse = AReversePrinting;
    FItalic = AItalic;
    FAlignment = ATextAlignment;
    FDirection = ATextDirection;
    FText = AText;
}

TLPrintData::TLPrintData(TLPrintDataType ADataType)
    : FDataType(ADataType)
{
    // FDataType is already set, but FPrtItem is still empty, so SetDataType does not return early
    // and creates the item.
    SetDataType(ADataType);
}

void TLPrintData::SetDataType(TLPrintDataType AValue)
{
    // The same type with an existing item keeps the item and its values; another type replaces the
    // item, dropping the old values.
    if (FPrtItem && AValue == FDataType)
        return;
    FDataType = AValue;
    switch (AValue) {
    case pdtLine:
        FPrtItem = std::make_unique<TLPrtItemLine>();
        break;
    case pdtSpace:
        FPrtItem = std::make_unique<TLPrtItemSpace>();
        break;
    case pdtTextV:
        FPrtItem = std::make_unique<TLPrtItemTextV>();
        break;
    }
}

TLPrtItemTextV* TLPrintData::TextV() const
{
    // nullptr unless the data is text; the static_cast relies on SetDataType having created a
    // TLPrtItemTextV for pdtTextV.
    return FDataType == pdtTextV ? static_cast<TLPrtItemTextV*>(FPrtItem.get()) : nullptr;
}
