#pragma once

#include <cstdint>
#include <memory>

#include <QList>
#include <QString>
#include <QStringList>

#include "Agent/Common/uLabelPrinter.h"

class TLabelPrinterLibrary;

enum TPrinterConInfo : uint8_t { pcNone, pcConnected, pcDisconnected };

using TDensity = uint8_t;    // 0 to 20
using TLabelSpeed = uint8_t;  // 0 to 13

// The paper as the printer gets it; lengths in millimetres.
struct TLabelPaper
{
    SLCS_MEDIA_TYPE FMediaType = GAP;
    double FMarginX = 0;
    double FMarginY = 0;
    double FPaperWidth = 0;
    double FPaperHeight = 0;
    double FOffset = 0;
    double FGapWidth = 0;

    void SetMediaType(SLCS_MEDIA_TYPE AValue) { FMediaType = AValue; }
    void SetMarginX(double AValue) { FMarginX = AValue; }
    void SetMarginY(double AValue) { FMarginY = AValue; }
    void SetPaperWidth(double AValue) { FPaperWidth = AValue; }
    void SetPaperHeight(double AValue) { FPaperHeight = AValue; }
    void SetOffset(double AValue) { FOffset = AValue; }
    void SetGapWidth(double AValue) { FGapWidth = AValue; }
};

struct TLabelConfig
{
    SLCS_ORIENTATION FOrientation = TOP2BOTTOM;
    TDensity FDensity = 0;
    TLabelSpeed FSpeed = 0;
    bool FAutoCut = false;
    double FCuttingPeriod = 0;  // millimetres
    bool FBackFeeding = false;

    void SetOrientation(SLCS_ORIENTATION AValue) { FOrientation = AValue; }
    void SetDensity(TDensity AValue) { FDensity = AValue; }
    void SetSpeed(TLabelSpeed AValue) { FSpeed = AValue; }
    void SetAutoCut(bool AValue) { FAutoCut = AValue; }
    void SetCuttingPeriod(double AValue) { FCuttingPeriod = AValue; }
    void SetBackFeeding(bool AValue) { FBackFeeding = AValue; }
};

struct TLabelDevice
{
    SLCS_COMMUNICATION_TYPE InterfaceType = INF_USB;
    QString Model;
    QString SerialNo;
    QString FullName;
};

class TDevices : public QList<TLabelDevice>
{
public:
    // The full names, one a line.
    QString ToString() const;
};

// The only way to the label printer: keeps the connection state, the
// printer's resolution, the print settings and the paper, turns millimetres
// into dots and the agent's enumerations into the printer's arguments. One
// wrapper serves one print run or one settings action; going away
// disconnects.
class TPrinterBixolon
{
public:
    explicit TPrinterBixolon(std::shared_ptr<TLabelPrinterLibrary> ALibrary);
    ~TPrinterBixolon();
    TPrinterBixolon(const TPrinterBixolon&) = delete;
    TPrinterBixolon& operator=(const TPrinterBixolon&) = delete;

    QString DllVersion() const { return FDllVersion; }
    TPrinterConInfo ConnInfo() const { return FConnInfo; }
    int32_t DPI() const { return FDPI; }
    double Dot() const { return FDot; }
    TLabelConfig& Config() { return FConfig; }
    TLabelPaper& Paper() { return FPaper; }
    const TDevices& Devices() const { return FDevices; }

    void Init();
    bool GetVersion(QString& AValue);
    void AnalysisDevices();
    int32_t GetUSBList(QStringList& AList);

    bool ConnectUsb(const QString& ASerialNo);
    bool ConnectSerial(const QString& APortName, int32_t ABaudRate);
    bool ConnectParallel(const QString& APortName);
    bool ConnectNet(const QString& AIPAddr, int32_t APortName);
    bool Disconnect();

    int32_t CheckStatus();
    bool SettingPaper();
    bool SettingConfig();
    bool BufferClear();

    // trunc(mm x dots per mm).
    int32_t fnMmToDots(double AMillimetres) const;
    bool PrintTextV(double AX, double AY, SLCS_FONT_SELECTION AFontSelection, int32_t AFontWidth, int32_t AFontHeight,
                    bool ABold, bool AReversePrinting, bool AItalic, SLCS_ROTATION ARotation,
                    SLCS_TEXT_ALIGNMENT ATextAlignment, SLCS_FONT_DIRECTION ATextDirection, const QString& AText);
    bool PrintTextVDot(int32_t AX, int32_t AY, SLCS_FONT_SELECTION AFontSelection, int32_t AFontWidth,
                       int32_t AFontHeight, bool ABold, bool AReversePrinting, bool AItalic, SLCS_ROTATION ARotation,
                       SLCS_TEXT_ALIGNMENT ATextAlignment, SLCS_FONT_DIRECTION ATextDirection, const QString& AText);
    bool Print(int32_t ALabelSet, int32_t ACopiesOfEachLabel);

private:
    bool fnConnected(int32_t AResult);

    std::shared_ptr<TLabelPrinterLibrary> FLibrary;
    QString FDllVersion;
    TPrinterConInfo FConnInfo = pcNone;
    int32_t FDPI = 203;
    double FDot = 7.992;
    TLabelConfig FConfig;
    TLabelPaper FPaper;
    TDevices FDevices;
};
