#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include <QString>
#include <QStringList>

#include "Agent/Common/uTypeDef.h"
#include "Agent/Settings/uPrinterSetRules.h"

class TLabelPrinterLibrary;
class TPrinterBixolon;

// The seven number boxes of the label printer screen, in the order of
// cLabelNumbers.
enum TLabelNumber : uint8_t {
    lnCuttingSpace,
    lnPaperWidth,
    lnPaperLength,
    lnHorizontalMargin,
    lnVerticalMargin,
    lnOffset,
    lnGapLength
};
inline constexpr int32_t cLabelNumberCount = 7;

// A number box: its control name, the keypad's title and its field.
struct TLabelNumberBox
{
    const char* FName;
    const char* FCaption;
};
extern const TLabelNumberBox cLabelNumbers[cLabelNumberCount];

// The texts of the paper-type picker by MediaType.
extern const QStringList cLabelPaperTypes;
// The maker picker's only row (the stored default spells it otherwise).
inline constexpr const char* cLabelVendorRow = "BIXLON";

// The rules of the label printer screen on its edited copy: showing it in
// use or not, the values the controls set, the checks, the test label and
// the save. Nothing reaches the store or the file before a successful save.
// Main thread only.
class TLabelPrinterSetRules
{
public:
    using TLibraryFactory = std::function<std::shared_ptr<TLabelPrinterLibrary>()>;

    // The edited copy taken from the store; with a factory the test label
    // and the USB search go to its library, else to the printers'.
    explicit TLabelPrinterSetRules(TLibraryFactory AFactory = {});

    void LoadLabelPrinterSetting();
    const TLabelPrinterSetting& Setting() const { return FLabelPrinterSetting; }
    TConnectionPage ConnectionPage() const { return FConnectionPage; }

    // The use flag; with AUse and AReload every stored value comes back,
    // without AUse the copy takes the reset values.
    void ShowLabelPrinterSetting(bool AUse, bool AReload);
    // Whether the stored label printer is in use (switching it off asks).
    static bool fnStoredInUse();
    static void prResetLabelPrinter(TLabelPrinterSetting& ASetting);

    void SetVendorName(const QString& AValue) { FLabelPrinterSetting.VendorName = AValue; }
    // "COM", "USB" or "NET", with its page.
    void SetPrintType(const QString& APrintType);
    void SetComPort(const QString& AValue) { FLabelPrinterSetting.ComPort = AValue; }
    void SetBaudRate(const QString& AValue) { FLabelPrinterSetting.BaudRate = AValue; }
    void SetUSBPrint(const QString& AValue) { FLabelPrinterSetting.USBPrint = AValue; }
    // The four address edits joined with dots.
    void SetNetIPParts(const QStringList& AParts);
    // The port edit; 9100 when empty or no number.
    void SetNetPortText(const QString& AText);
    void SetSpeed(int32_t AValue) { FLabelPrinterSetting.LabelPrinterConfig.Speed = AValue; }
    void SetDensity(int32_t AValue) { FLabelPrinterSetting.LabelPrinterConfig.Density = AValue; }
    void SetOrientation(int32_t AValue) { FLabelPrinterSetting.LabelPrinterConfig.Orientation = AValue; }
    // The cutter off also clears the cutting interval.
    void SetAutoCut(bool AValue);
    // Continuous paper clears the offset and the gap.
    void SetMediaType(int32_t AValue);
    void SetNumber(TLabelNumber ABox, double AValue);
    double fnNumber(TLabelNumber ABox) const;
    // The box is usable: the cutting interval with the cutter, offset and
    // gap unless on continuous paper.
    bool fnNumberEnabled(TLabelNumber ABox) const;

    bool ValidateLabelPrinterSetting(QString& AMessage) const;
    // The test button: its checks, the test label and the message to show,
    // empty when the label went out.
    QString fnTestPrint() const;
    // The test label by the connection kind; false with the reason.
    bool PrintTestLabel(QString& AError) const;
    // Store and settings_printer.json.
    void SaveLabelPrinterSetting() const;

    // The attached USB label printers as "model: serial number".
    QStringList ReadUsbDevices() const;
    // The option lines of the test label: at most three pieces of 42 bytes.
    static QStringList fnTestLabelOptionLines();

private:
    std::shared_ptr<TLabelPrinterLibrary> fnLibrary() const;
    QString fnTestPrintCheck() const;
    // The paper checks that save and test share.
    QString fnPaperCheck() const;
    bool fnConnect(TPrinterBixolon& APrinter) const;
    bool fnPrintItems(TPrinterBixolon& APrinter) const;

    TLibraryFactory FLibraryFactory;
    TLabelPrinterSetting FLabelPrinterSetting;
    TConnectionPage FConnectionPage = cpPort;
};
