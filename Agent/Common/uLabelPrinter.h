#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <QList>
#include <QString>

// The label printer's enumerations (ordinal values as the printer takes
// them), the item model of one label and the Korean texts of the printer's
// status codes.

enum SLCS_COMMUNICATION_TYPE : uint8_t { INF_SERIAL, INF_PARALLEL, INF_USB, INF_ETHERNET, INF_WIFI, INF_BLUETOOTH };
enum SLCS_MEDIA_TYPE : uint8_t { GAP, CONTINUOUS, BLACKMARK };
enum SLCS_ORIENTATION : uint8_t { TOP2BOTTOM, BOTTOM2TOP };
enum SLCS_FONT_SELECTION : uint8_t { ASCII, KS5601, BIG5, GB2312, ShiftJIS };
enum SLCS_TEXT_ALIGNMENT : uint8_t { LEFTALIGN, RIGHTALIGN, CENTERALIGN };
enum SLCS_FONT_DIRECTION : uint8_t { LEFTTORIGHT, RIGHTTOLEFT };
enum SLCS_ROTATION : uint8_t { ROTATE_0, ROTATE_90, ROTATE_180, ROTATE_270 };

// The printer's status code as the staff read it.
QString GetLabelPrinterStatusText(int32_t ACode);

// Label items ------------------------------------------------------------------

enum TLPrintDataType : uint8_t { pdtLine, pdtSpace, pdtTextV };
enum TLPrintAlign : uint8_t { paLeft, paCenter, paRight };
enum TLPrintDirection : uint8_t { pdLeftToRight, pdRightToLeft };

SLCS_TEXT_ALIGNMENT LabelAlignToSdk(TLPrintAlign AAlign);
SLCS_FONT_DIRECTION LabelDirectionToSdk(TLPrintDirection ADirection);

class TLPrtItem
{
public:
    virtual ~TLPrtItem() = default;
};

// Positions and lengths in millimetres.
class TLPrtItemLine final : public TLPrtItem
{
public:
    double FStartX = 0;
    double FStartY = 0;
    double FTickness = 0;
    double FWidth = 0;
};

class TLPrtItemSpace final : public TLPrtItem
{
public:
    double FHeight = 0;
};

// Text in the vector font: position in millimetres, font size in dots.
class TLPrtItemTextV final : public TLPrtItem
{
public:
    void SetValue(double AX, double AY, int32_t AFontWidth, int32_t AFontHeight, bool ABold, bool AReversePrinting,
                  bool AItalic, TLPrintAlign ATextAlignment, TLPrintDirection ATextDirection, const QString& AText);

    TLPrintDirection FDirection = pdLeftToRight;
    double FStartX = 0;
    double FStartY = 0;
    int32_t FFontHeight = 0;
    bool FReverse = false;
    TLPrintAlign FAlignment = paLeft;
    bool FItalic = false;
    int32_t FFontWidth = 0;
    bool FBold = false;
    QString FText;
};

// One item of a label; its item follows its data type.
class TLPrintData
{
public:
    explicit TLPrintData(TLPrintDataType ADataType);

    TLPrintDataType DataType() const { return FDataType; }
    // Another type replaces the item by an empty one of the new kind.
    void SetDataType(TLPrintDataType AValue);
    // The text item, null for other types.
    TLPrtItemTextV* TextV() const;

private:
    std::unique_ptr<TLPrtItem> FPrtItem;
    TLPrintDataType FDataType;
};

using TLabel = std::vector<std::unique_ptr<TLPrintData>>;
using TLabelList = std::vector<TLabel>;
