/*
 * Holds an edited copy of the label printer setting, taken from the global list, and lets the
 * screen's controls change it through setters, some of which also clear fields that depend on
 * them. The same copy is checked before a save or a test. A test runs fnTestPrintCheck and then
 * PrintTestLabel, which builds a TPrinterBixolon on the library from fnLibrary, connects by the
 * print kind, checks the status, pushes the config and the paper, draws fixed text items and the
 * option lines, and prints one label. A save writes the copy to the global list and then to the
 * label node under the printers node of gPrinterSettings. FConnectionPage follows SetPrintType and
 * decides which connection fields the test checks.
 */
#include "uLabelPrinterSetRules.h"

#include "Agent/Common/uCurrentDateTime.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uJSONSetting.h"
#include "Agent/Common/uLabelPrinter.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uPrinterBixolon.h"
#include "Agent/Common/uSettingKeys.h"
#include "Agent/Print/uPrint.h"
#include "Agent/Print/uPrintText.h"
#include "Platform/Codepage949.h"
#include "Platform/LabelPrinter.h"

// Indexed by TLabelNumber, so the row order must match the enum: row 0 is lnCuttingSpace and row 6
// is lnGapLength, seven rows in all as cLabelNumberCount fixes.
const TLabelNumberBox cLabelNumbers[cLabelNumberCount] = {
    { "Nb_CuttingSpace", "절단 간격 (mm)" },
    { "Nb_PaperWidth", "너비 (mm)" },
    { "Nb_PaperLength", "길이 (mm)" },
    { "Nb_HorizontalMargin", "수평방향 여백 (mm)" },
    { "Nb_VerticalMargin", "수직방향 여백 (mm)" },
    { "Nb_Offset", "절취선과 라벨 사이 간격 (mm)" },
    { "Nb_GapLength", "라벨과 라벨 사이 간격 (mm)" },
};

// The position is the MediaType value, so position 0 must stay the type that cGapPaper stands for
// and position 1 the one that cContinuousPaper stands for.
const QStringList cLabelPaperTypes { QStringLiteral("갭 용지"), QStringLiteral("연속 용지"),
    QStringLiteral("블랙 마크 용지") };

namespace {

// Stored MediaType values. Continuous paper has no offset or gap, and gap paper needs one of the
// two to be nonzero (see fnPaperCheck).
constexpr int32_t cContinuousPaper = 1;
constexpr int32_t cGapPaper = 0;
// Used by fnConnect when BaudRate does not parse as a number.
constexpr int32_t cDefaultBaudRate = 9600;
// The option text is cut into pieces of at most 42 bytes of its CP949 form. Only the first 3
// pieces are printed, and whatever follows them is dropped.
constexpr int32_t cOptionPieceBytes = 42;
constexpr int32_t cOptionLineCount = 3;

const QString cNoConnection = QStringLiteral("선택한 정보로 라벨 프린터에 연결할 수 없습니다.");
const QString cTestFailed = QStringLiteral("테스트 출력 중 오류가 발생했습니다.");
const QString cOptionText = QStringLiteral(
    "테스트 옵션명1/테스트옵션명2/테스트옵션명3/테스트옵션명4/테스트옵션명5테스트 옵션명6/테스트옵션명7/테스트옵션명8/"
    "테스트옵션명9/테스트옵션명10");

// One text item of the test label.
struct TTestItem
{
    // Position in mm on the label (x, y), then the width and height passed to PrintTextV, whether
    // the text is printed reversed, and its alignment.
    double FX;
    double FY;
    int32_t FWidth;
    int32_t FHeight;
    bool FReverse;
    SLCS_TEXT_ALIGNMENT FAlign;
};

// The menu name sits below the order line, the options below it (mm).
constexpr double cMenuNameY = 0 + 8.7 + 1.5;
// cMenuNameY is 0 + 8.7 + 1.5 = 10.2 mm, so the options start at 10.2 + 6.5 = 16.7 mm. Each
// further line is 4.5 mm lower, which puts the third line at 25.7 mm.
constexpr double cOptionY = cMenuNameY + 5.5 + 1.0;
constexpr double cOptionStep = 4.5;

// Log source tag, e.g. "uLabelPrinterSet.PrintTestLabel".
QString fnUnitTag(const char* ARoutine)
{
    return QStringLiteral("uLabelPrinterSet.") + QLatin1String(ARoutine);
}

// A blank or whitespace-only error is replaced by the generic test failure text, so the staff
// never see an empty message.
QString fnTestFailure(const QString& AError)
{
    return AError.trimmed().isEmpty() ? cTestFailed : AError;
}

} // namespace

// Takes the stored setting at once, so Setting() is filled before the screen shows anything. An
// empty factory makes fnLibrary build the default library.
TLabelPrinterSetRules::TLabelPrinterSetRules(TLibraryFactory AFactory)
    : FLibraryFactory(std::move(AFactory))
{
    LoadLabelPrinterSetting();
}

// Without a global list the copy takes TLabelPrinterSetting's default values.
void TLabelPrinterSetRules::LoadLabelPrinterSetting()
{
    FLabelPrinterSetting = gGlobalList ? gGlobalList->LabelPrinter() : TLabelPrinterSetting();
}

// Reads the store, not the edited copy, so it reports what is saved even while the screen shows
// unsaved changes.
bool TLabelPrinterSetRules::fnStoredInUse()
{
    return gGlobalList && gGlobalList->LabelPrinter().UsePrinter;
}

// Every field returns to its TLabelPrinterSetting default, UsePrinter included.
void TLabelPrinterSetRules::prResetLabelPrinter(TLabelPrinterSetting& ASetting)
{
    ASetting = TLabelPrinterSetting();
}

// The use flag is set first. A reload copies the whole stored setting and then forces UsePrinter
// on, because the stored one may be off. Switching off resets every field, so UsePrinter takes its
// default value. Last, SetPrintType picks the connection page again from whatever kind the copy
// now holds.
void TLabelPrinterSetRules::ShowLabelPrinterSetting(bool AUse, bool AReload)
{
    FLabelPrinterSetting.UsePrinter = AUse;
    if (AUse && AReload && gGlobalList) {
        FLabelPrinterSetting = gGlobalList->LabelPrinter();
        FLabelPrinterSetting.UsePrinter = true;
    }
    if (!AUse)
        prResetLabelPrinter(FLabelPrinterSetting);
    SetPrintType(FLabelPrinterSetting.PrintType);
}

void TLabelPrinterSetRules::SetPrintType(const QString& APrintType)
{
    // Any text is stored, even an unknown kind. Only the page reacts to the three known kinds.
    FLabelPrinterSetting.PrintType = APrintType;
    // A kind the screen does not know keeps the page shown before.
    if (APrintType == QLatin1String("COM"))
        FConnectionPage = cpPort;
    else if (APrintType == QLatin1String("USB"))
        FConnectionPage = cpUSB;
    else if (APrintType == QLatin1String("NET"))
        FConnectionPage = cpNetwork;
}

void TLabelPrinterSetRules::SetNetIPParts(const QStringList& AParts)
{
    // Missing parts become empty, e.g. {"192", "168"} gives "192.168..", which the checks later
    // refuse.
    FLabelPrinterSetting.Net_IP = fnJoinIPParts(AParts);
}

void TLabelPrinterSetRules::SetNetPortText(const QString& AText)
{
    // Text that is not a decimal number gives 9100. A parsed 0 or a negative number is kept and
    // refused later by the checks.
    FLabelPrinterSetting.Net_Port = fnNetPortFromText(AText);
}

void TLabelPrinterSetRules::SetAutoCut(bool AValue)
{
    FLabelPrinterSetting.LabelPrinterConfig.AutoCut = AValue;
    // With the cutter off the interval is stored as 0, and fnNumber shows 0 for the disabled box.
    // With the cutter on, a 0 interval is refused by both checks.
    if (!AValue)
        FLabelPrinterSetting.LabelPrinterConfig.CuttingPeriod = 0;
}

void TLabelPrinterSetRules::SetMediaType(int32_t AValue)
{
    TLabelPaperSetting& paper = FLabelPrinterSetting.LabelPaper;
    paper.MediaType = AValue;
    // Other media types keep their offset and gap. Gap paper then needs one of them to be nonzero.
    if (AValue == cContinuousPaper) {
        paper.OffSet = 0;
        paper.GapLengthORThicknessOfBlackLine = 0;
    }
}

namespace {

// The field of a number box in the setting (const or not).
template <class TSetting>
auto& fnNumberField(TSetting& ASetting, TLabelNumber ABox)
{
    auto& paper = ASetting.LabelPaper;
    // lnGapLength, and any value outside the enum, falls through to the gap field, so every path
    // returns a reference to a real field.
    switch (ABox) {
    case lnCuttingSpace:
        return ASetting.LabelPrinterConfig.CuttingPeriod;
    case lnPaperWidth:
        return paper.PaperWidth;
    case lnPaperLength:
        return paper.PaperLength;
    case lnHorizontalMargin:
        return paper.HorizontalMargin;
    case lnVerticalMargin:
        return paper.VerticalMargin;
    case lnOffset:
        return paper.OffSet;
    case lnGapLength:
        break;
    }
    return paper.GapLengthORThicknessOfBlackLine;
}

} // namespace

// Writes the raw value with no range check and no clearing of dependent fields, unlike SetAutoCut
// and SetMediaType.
void TLabelPrinterSetRules::SetNumber(TLabelNumber ABox, double AValue)
{
    fnNumberField(FLabelPrinterSetting, ABox) = AValue;
}

double TLabelPrinterSetRules::fnNumber(TLabelNumber ABox) const
{
    return fnNumberField(FLabelPrinterSetting, ABox);
}

// Reports only whether the box is enabled. A disabled box keeps whatever value it holds.
bool TLabelPrinterSetRules::fnNumberEnabled(TLabelNumber ABox) const
{
    if (ABox == lnCuttingSpace)
        return FLabelPrinterSetting.LabelPrinterConfig.AutoCut;
    if (ABox == lnOffset || ABox == lnGapLength)
        return FLabelPrinterSetting.LabelPaper.MediaType != cContinuousPaper;
    return true;
}

// Shared by save and test. The checks run in order: width, then length, then, for gap paper only
// (MediaType 0), that the offset or the gap is nonzero. Continuous and black-mark paper skip the
// third check. An empty result means the paper passes.
QString TLabelPrinterSetRules::fnPaperCheck() const
{
    const TLabelPaperSetting& paper = FLabelPrinterSetting.LabelPaper;
    if (paper.PaperWidth == 0)
        return QStringLiteral("용지 설정의 너비(mm)를 입력해 주세요.");
    if (paper.PaperLength == 0)
        return QStringLiteral("용지 설정의 길이(mm)를 입력해 주세요.");
    if (paper.MediaType == cGapPaper && paper.GapLengthORThicknessOfBlackLine == 0 && paper.OffSet == 0)
        return QStringLiteral(
            "용지 설정의 절취선과 라벨 사이의 간격 (mm) 또는 라벨과 라벨 사이 간격(mm)을 입력해 주세요.");
    return QString();
}

// A setting that is not in use always passes. Only the first failed check's message is kept,
// because each later check runs only while AMessage is empty. The connection checks go by
// PrintType, not by the page shown, and an unknown kind skips them. For NET, an address made only
// of dots (e.g. "..." from four empty edits) asks for an address, while any other invalid one is
// quoted back.
bool TLabelPrinterSetRules::ValidateLabelPrinterSetting(QString& AMessage) const
{
    const TLabelPrinterSetting& s = FLabelPrinterSetting;
    if (!s.UsePrinter)
        return true;
    const QString name = QStringLiteral("\"라벨 프린터\"");
    if (s.PrintType == QLatin1String("COM")) {
        if (s.ComPort.isEmpty())
            AMessage = name + QStringLiteral("의 연결포트를 선택해 주세요.");
        else if (s.BaudRate.isEmpty())
            AMessage = name + QStringLiteral("의 연결속도를 선택해 주세요.");
    } else if (s.PrintType == QLatin1String("USB")) {
        if (s.USBPrint.isEmpty())
            AMessage = name + QStringLiteral("의 프린터장치를 선택해 주세요.");
    } else if (s.PrintType == QLatin1String("NET")) {
        const QString address = s.Net_IP.trimmed();
        if (!TPrinterSetRules::IsValidIPAddress(address))
            AMessage = QString(address).remove(u'.').isEmpty()
                ? name + QStringLiteral(" 의 IP 주소를 입력해 주세요.")
                : name + QStringLiteral(" 의 IP 주소 (%1)를 확인해 주세요.").arg(address);
        else if (s.Net_Port <= 0)
            AMessage = name + QStringLiteral(" 의 연결포트를 입력해 주세요.");
    }
    if (AMessage.isEmpty() && s.LabelPrinterConfig.AutoCut && s.LabelPrinterConfig.CuttingPeriod == 0)
        AMessage = name + QStringLiteral("의 절단 간격(mm)을 입력해 주세요.");
    if (AMessage.isEmpty())
        AMessage = fnPaperCheck();
    return AMessage.isEmpty();
}

// Keeps the same order as the save check but goes by FConnectionPage and uses shorter texts.
// Returns the first refusal, or empty when the test may run.
QString TLabelPrinterSetRules::fnTestPrintCheck() const
{
    const TLabelPrinterSetting& s = FLabelPrinterSetting;
    if (!s.UsePrinter)
        return QStringLiteral("라벨 프린터 사용 설정시 출력 가능합니다.");
    switch (FConnectionPage) {
    case cpPort:
        if (s.ComPort.isEmpty())
            return QStringLiteral("연결포트를 선택해 주세요.");
        if (s.BaudRate.isEmpty())
            return QStringLiteral("연결속도를 선택해 주세요.");
        break;
    case cpUSB:
        if (s.USBPrint.isEmpty())
            return QStringLiteral("프린터장치를 선택해 주세요.");
        break;
    case cpNetwork: {
        const QString address = s.Net_IP.trimmed();
        if (!TPrinterSetRules::IsValidIPAddress(address))
            return address.isEmpty() ? QStringLiteral("IP 주소를 입력해 주세요.")
                                     : QStringLiteral("IP 주소 (%1)를 확인해 주세요.").arg(address);
        if (s.Net_Port <= 0)
            return QStringLiteral("연결포트를 확인해 주세요.");
        break;
    }
    }
    if (s.LabelPrinterConfig.AutoCut && s.LabelPrinterConfig.CuttingPeriod == 0)
        return QStringLiteral("절단 간격(mm)을 입력해 주세요.");
    return fnPaperCheck();
}

// Three outcomes: a refusal text before anything is printed, an empty string when the label
// printed, or the failure text, which is the generic one when the printer gave none.
QString TLabelPrinterSetRules::fnTestPrint() const
{
    const QString refusal = fnTestPrintCheck();
    if (!refusal.isEmpty())
        return refusal;
    QString error;
    if (PrintTestLabel(error))
        return QString();
    return fnTestFailure(error);
}

// A factory given to the constructor wins. Otherwise a new library is built on each call (each
// test label and each USB search), and its notes go to the log at notice level under the
// PrintTestLabel tag.
std::shared_ptr<TLabelPrinterLibrary> TLabelPrinterSetRules::fnLibrary() const
{
    if (FLibraryFactory)
        return FLibraryFactory();
    TLabelPrinterEnvironment environment;
    environment.FPortMap = fnPortMap;
    environment.FNote = [](const QString& text) { prWriteLog(llNotice, fnLogText(fnUnitTag("PrintTestLabel"), text)); };
    return fnCreateLabelPrinterLibrary(std::move(environment));
}

// COM with a port name containing "LPT" in any case connects in parallel; other COM ports connect
// serially at BaudRate, or 9600 when BaudRate is not a number. USB passes the text after the first
// ": " of the device name, e.g. "M: 123" gives "123", and an empty id when there is no ": ". An
// unknown kind fails.
bool TLabelPrinterSetRules::fnConnect(TPrinterBixolon& APrinter) const
{
    const TLabelPrinterSetting& s = FLabelPrinterSetting;
    if (s.PrintType == QLatin1String("COM")) {
        if (s.ComPort.contains(QLatin1String("LPT"), Qt::CaseInsensitive))
            return APrinter.ConnectParallel(s.ComPort);
        bool ok = false;
        const int32_t baudRate = s.BaudRate.toInt(&ok);
        return APrinter.ConnectSerial(s.ComPort, ok ? baudRate : cDefaultBaudRate);
    }
    if (s.PrintType == QLatin1String("USB")) {
        const qsizetype colon = s.USBPrint.indexOf(QLatin1String(": "));
        return APrinter.ConnectUsb(colon < 0 ? QString() : s.USBPrint.mid(colon + 2));
    }
    if (s.PrintType == QLatin1String("NET"))
        return APrinter.ConnectNet(s.Net_IP, s.Net_Port);
    return false;
}

QStringList TLabelPrinterSetRules::fnTestLabelOptionLines()
{
    // The text is converted to CP949 before cutting, so the 42-byte limit counts printer bytes
    // rather than UTF-16 characters. Each kept piece is converted back, and fewer than three
    // pieces are all kept.
    QByteArray text = fnToCp949(cOptionText);
    QList<QByteArray> pieces;
    Split_Text_Bytes(text, pieces, cOptionPieceBytes);
    QStringList lines;
    for (const QByteArray& piece : pieces.mid(0, cOptionLineCount))
        lines.append(fnFromCp949(piece));
    return lines;
}

// Prints the six fixed items and then the option lines, stopping at the first PrintTextV that
// fails. Every call uses KS5601, no rotation and left-to-right text.
bool TLabelPrinterSetRules::fnPrintItems(TPrinterBixolon& APrinter) const
{
    const auto print = [&APrinter](const TTestItem& AItem, const QString& AText) {
        return APrinter.PrintTextV(AItem.FX, AItem.FY, KS5601, AItem.FWidth, AItem.FHeight, true, AItem.FReverse,
            false, ROTATE_0, AItem.FAlign, LEFTTORIGHT, AText);
    };
    // Each entry holds x and y in mm, width, height, reversed and alignment, then the text. The
    // first entry is the current time as hours and minutes.
    const QList<std::pair<TTestItem, QString>> items {
        { { 0, 0, 16, 24, false, LEFTALIGN }, fnGetCurrentDateTime().toString(QStringLiteral("HH:mm")) },
        { { 0, 3.0, 25, 38, true, LEFTALIGN }, QStringLiteral(" Pokani ") },
        { { 30, 0, 45, 70, true, CENTERALIGN }, QStringLiteral("111") },
        { { 53, 2.0, 25, 38, true, RIGHTALIGN }, QStringLiteral(" 2 ") },
        { { 60, 2.0, 25, 38, false, RIGHTALIGN }, QStringLiteral("/ 3") },
        { { 0, cMenuNameY, 39, 44, false, LEFTALIGN }, QStringLiteral("테스트 메뉴명") },
    };
    for (const auto& [item, text] : items)
        if (!print(item, text))
            return false;
    const QStringList options = fnTestLabelOptionLines();
    for (qsizetype line = 0; line < options.size(); ++line)
        if (!print({ 0, cOptionY + cOptionStep * double(line), 26, 40, false, LEFTALIGN }, options.at(line)))
            return false;
    return true;
}

// The order matters: connect, check the status before anything is sent, push the config and the
// paper, draw, then Print(1, 1). A nonzero status at either check becomes its status text.
bool TLabelPrinterSetRules::PrintTestLabel(QString& AError) const
{
    TPrinterBixolon printer(fnLibrary());
    if (!fnConnect(printer)) {
        AError = cNoConnection;
        return false;
    }
    const int32_t status = printer.CheckStatus();
    if (status != 0) {
        AError = GetLabelPrinterStatusText(status);
        return false;
    }
    // The screen's config and paper values go to the printer unchanged. The stored integers are
    // cast straight to the library's enum types.
    const TLabelPrinterConfig& config = FLabelPrinterSetting.LabelPrinterConfig;
    TLabelConfig& target = printer.Config();
    target.SetAutoCut(config.AutoCut);
    target.SetDensity(TDensity(config.Density));
    target.SetOrientation(SLCS_ORIENTATION(config.Orientation));
    target.SetSpeed(TLabelSpeed(config.Speed));
    target.SetCuttingPeriod(config.CuttingPeriod);
    target.SetBackFeeding(config.BackFeeding);
    const TLabelPaperSetting& paper = FLabelPrinterSetting.LabelPaper;
    TLabelPaper& sheet = printer.Paper();
    sheet.SetPaperWidth(paper.PaperWidth);
    sheet.SetPaperHeight(paper.PaperLength);
    sheet.SetMarginX(paper.HorizontalMargin);
    sheet.SetMarginY(paper.VerticalMargin);
    sheet.SetMediaType(SLCS_MEDIA_TYPE(paper.MediaType));
    sheet.SetOffset(paper.OffSet);
    sheet.SetGapWidth(paper.GapLengthORThicknessOfBlackLine);
    // A label the printer refused is no test done: the printer's own state
    // of the moment tells the staff why.
    if (!printer.SettingConfig() || !printer.SettingPaper() || !fnPrintItems(printer) || !printer.Print(1, 1)) {
        // The status is read again after a failed call. When it reads 0 the error stays empty, and
        // fnTestPrint then shows the generic failure text.
        const int32_t failedStatus = printer.CheckStatus();
        AError = failedStatus != 0 ? GetLabelPrinterStatusText(failedStatus) : QString();
        prWriteLog(llError, fnLogText(fnUnitTag("PrintTestLabel"), QStringLiteral("print call failed, status %1").arg(failedStatus)));
        return false;
    }
    return true;
}

QStringList TLabelPrinterSetRules::ReadUsbDevices() const
{
    // Runs a device search on a fresh library and returns the full name of each device found; the
    // list is empty when none is found.
    TPrinterBixolon printer(fnLibrary());
    printer.AnalysisDevices();
    QStringList names;
    for (const TLabelDevice& device : printer.Devices())
        names.append(device.FullName);
    return names;
}

void TLabelPrinterSetRules::SaveLabelPrinterSetting() const
{
    // The store is updated even when there is no settings file. The file part writes the
    // connection values to the label node, the config to an advanced child and the paper to a
    // paper child.
    if (gGlobalList)
        gGlobalList->SetLabelPrinter(FLabelPrinterSetting);
    if (!gPrinterSettings)
        return;
    TJSONSetting& file = *gPrinterSettings;
    const TLabelPrinterSetting& s = FLabelPrinterSetting;
    const TJSONNode printers = fnSettingNode(file, cPrintersNode);
    const TJSONNode node = file.AddChildNode(printers, QString::fromUtf8(cLabelPrinterNode));
    prWriteSetting(file, cSlotUsePrinter, node, s.UsePrinter);
    prWriteSetting(file, cLabelVendorName, node, s.VendorName);
    prWriteSetting(file, cLabelPrinterType, node, s.PrintType);
    prWriteSetting(file, cSlotComPort, node, s.ComPort);
    prWriteSetting(file, cSlotBaudRate, node, s.BaudRate);
    prWriteSetting(file, cSlotDeviceName, node, s.USBPrint);
    prWriteSetting(file, cSlotIpAddress, node, s.Net_IP);
    prWriteSetting(file, cSlotPort, node, s.Net_Port);
    const TJSONNode advanced = file.AddChildNode(node, QString::fromUtf8(cLabelAdvancedNode));
    const TLabelPrinterConfig& config = s.LabelPrinterConfig;
    prWriteSetting(file, cLabelSpeed, advanced, config.Speed);
    prWriteSetting(file, cLabelDensity, advanced, config.Density);
    prWriteSetting(file, cLabelOrientation, advanced, config.Orientation);
    prWriteSetting(file, cLabelAutoCut, advanced, config.AutoCut);
    prWriteSetting(file, cLabelCuttingPeriod, advanced, config.CuttingPeriod);
    const TJSONNode paperNode = file.AddChildNode(node, QString::fromUtf8(cLabelPaperNode));
    const TLabelPaperSetting& paper = s.LabelPaper;
    prWriteSetting(file, cLabelHorizontalMargin, paperNode, paper.HorizontalMargin);
    prWriteSetting(file, cLabelVerticalMargin, paperNode, paper.VerticalMargin);
    prWriteSetting(file, cLabelPaperWidth, paperNode, paper.PaperWidth);
    prWriteSetting(file, cLabelPaperLength, paperNode, paper.PaperLength);
    prWriteSetting(file, cLabelMediaType, paperNode, paper.MediaType);
    prWriteSetting(file, cLabelOffSet, paperNode, paper.OffSet);
    prWriteSetting(file, cLabelGap, paperNode, paper.GapLengthORThicknessOfBlackLine);
    // A failed write is only logged. The store already holds the new values, and the caller gets
    // no result.
    if (!file.SaveToFile())
        prWriteLog(llError, fnLogText(fnUnitTag("SaveLabelPrinterSetting"), QStringLiteral("settings_printer.json not written")));
}
