#include "Agent/Common/uPrinterBixolon.h"

#include <array>
#include <cmath>

#include "Platform/LabelPrinter.h"

namespace {

struct TResolution
{
    int32_t FDpi;
    double FDotsPerMm;
};
const std::array<TResolution, 3> cResolutions = {{{203, 7.992}, {300, 11.811}, {600, 23.622}}};

QString fnFontSelectionText(SLCS_FONT_SELECTION AFont)
{
    switch (AFont) {
    case ASCII:
        return QStringLiteral("U");
    case BIG5:
        return QStringLiteral("B");
    case GB2312:
        return QStringLiteral("G");
    case ShiftJIS:
        return QStringLiteral("J");
    case KS5601:
        break;
    }
    return QStringLiteral("K");
}

QString fnAlignmentText(SLCS_TEXT_ALIGNMENT AAlign)
{
    switch (AAlign) {
    case RIGHTALIGN:
        return QStringLiteral("R");
    case CENTERALIGN:
        return QStringLiteral("C");
    case LEFTALIGN:
        break;
    }
    return QStringLiteral("L");
}

QStringList fnSplitSerials(const QString& ASerials)
{
    return ASerials.split(u'^', Qt::SkipEmptyParts);
}

}  // namespace

QString TDevices::ToString() const
{
    QStringList names;
    for (const TLabelDevice& device : *this)
        names.append(device.FullName);
    return names.join(QStringLiteral("\r\n"));
}

TPrinterBixolon::TPrinterBixolon(std::shared_ptr<TLabelPrinterLibrary> ALibrary)
    : FLibrary(std::move(ALibrary))
{
}

TPrinterBixolon::~TPrinterBixolon()
{
    FDevices.clear();
    if (FConnInfo != pcNone)
        Disconnect();
}

void TPrinterBixolon::Init()
{
    GetVersion(FDllVersion);
}

bool TPrinterBixolon::GetVersion(QString& AValue)
{
    return FLibrary->GetDllVersion(AValue) != 0;
}

void TPrinterBixolon::AnalysisDevices()
{
    FDevices.clear();
    QString serials;
    if (FLibrary->GetUsbSnList(serials) == 1) {
        for (const QString& serial : fnSplitSerials(serials)) {
            QString model;
            if (FLibrary->ConnectUsbSN(serial) == 0 || FLibrary->GetPrinterInformation(model) != 1)
                continue;
            TLabelDevice device;
            device.InterfaceType = INF_USB;
            device.Model = model;
            device.SerialNo = serial;
            device.FullName = model + QStringLiteral(": ") + serial;
            FDevices.append(device);
        }
    }
    FLibrary->DisconnectPrinter();
}

int32_t TPrinterBixolon::GetUSBList(QStringList& AList)
{
    QString serials;
    const int32_t result = FLibrary->GetUsbSnList(serials);
    AList = fnSplitSerials(serials);
    return result;
}

bool TPrinterBixolon::fnConnected(int32_t AResult)
{
    if (AResult == 0)
        return false;
    FConnInfo = pcConnected;
    FDPI = FLibrary->GetPrinterDPI();
    for (const TResolution& resolution : cResolutions) {
        if (resolution.FDpi == FDPI)
            FDot = resolution.FDotsPerMm;
    }
    return true;
}

bool TPrinterBixolon::ConnectUsb(const QString& ASerialNo)
{
    return fnConnected(FLibrary->ConnectUsbSN(ASerialNo));
}

bool TPrinterBixolon::ConnectSerial(const QString& APortName, int32_t ABaudRate)
{
    return fnConnected(FLibrary->ConnectSerial(APortName, ABaudRate, 8, 0, 0));
}

bool TPrinterBixolon::ConnectParallel(const QString& APortName)
{
    return fnConnected(FLibrary->ConnectParallel(APortName));
}

bool TPrinterBixolon::ConnectNet(const QString& AIPAddr, int32_t APortName)
{
    return fnConnected(FLibrary->ConnectNet(AIPAddr, APortName));
}

bool TPrinterBixolon::Disconnect()
{
    if (FLibrary->DisconnectPrinter() == 0)
        return false;
    FConnInfo = pcDisconnected;
    return true;
}

int32_t TPrinterBixolon::CheckStatus()
{
    return FLibrary->CheckStatusCP();
}

bool TPrinterBixolon::SettingPaper()
{
    return FLibrary->SetPaper(fnMmToDots(FPaper.FMarginX), fnMmToDots(FPaper.FMarginY), fnMmToDots(FPaper.FPaperWidth),
                              fnMmToDots(FPaper.FPaperHeight), FPaper.FMediaType, fnMmToDots(FPaper.FOffset),
                              fnMmToDots(FPaper.FGapWidth))
        != 0;
}

bool TPrinterBixolon::SettingConfig()
{
    return FLibrary->SetConfigOfPrinter(FConfig.FSpeed, FConfig.FDensity, FConfig.FOrientation, FConfig.FAutoCut,
                                        fnMmToDots(FConfig.FCuttingPeriod), FConfig.FBackFeeding)
        != 0;
}

bool TPrinterBixolon::BufferClear()
{
    return FLibrary->ClearBuffer() != 0;
}

int32_t TPrinterBixolon::fnMmToDots(double AMillimetres) const
{
    return static_cast<int32_t>(std::trunc(AMillimetres * FDot));
}

bool TPrinterBixolon::PrintTextV(double AX, double AY, SLCS_FONT_SELECTION AFontSelection, int32_t AFontWidth,
                                 int32_t AFontHeight, bool ABold, bool AReversePrinting, bool AItalic,
                                 SLCS_ROTATION ARotation, SLCS_TEXT_ALIGNMENT ATextAlignment,
                                 SLCS_FONT_DIRECTION ATextDirection, const QString& AText)
{
    return PrintTextVDot(fnMmToDots(AX), fnMmToDots(AY), AFontSelection, AFontWidth, AFontHeight, ABold,
                         AReversePrinting, AItalic, ARotation, ATextAlignment, ATextDirection, AText);
}

bool TPrinterBixolon::PrintTextVDot(int32_t AX, int32_t AY, SLCS_FONT_SELECTION AFontSelection, int32_t AFontWidth,
                                    int32_t AFontHeight, bool ABold, bool AReversePrinting, bool AItalic,
                                    SLCS_ROTATION ARotation, SLCS_TEXT_ALIGNMENT ATextAlignment,
                                    SLCS_FONT_DIRECTION ATextDirection, const QString& AText)
{
    return FLibrary->PrintVectorFont(AX, AY, fnFontSelectionText(AFontSelection), AFontWidth, AFontHeight,
                                     QStringLiteral("0"), ABold, AReversePrinting, AItalic, ARotation,
                                     fnAlignmentText(ATextAlignment), ATextDirection, AText)
        != 0;
}

bool TPrinterBixolon::Print(int32_t ALabelSet, int32_t ACopiesOfEachLabel)
{
    return FLibrary->Prints(ALabelSet, ACopiesOfEachLabel) != 0;
}
