#include "Agent/Print/uLabelPrint.h"

#include <array>
#include <thread>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uPrinterBixolon.h"
#include "Agent/Order/uOrder.h"
#include "Agent/Order/uOrderDetail.h"
#include "Agent/Print/uPrint.h"
#include "Agent/Print/uPrintText.h"
#include "Platform/Clock.h"
#include "Platform/Codepage949.h"
#include "Platform/LabelPrinter.h"

namespace {

const QString cPrintTag = QStringLiteral("uPrint.USB_Label_Print");
constexpr uint32_t cRetryLimitMs = 4000;
constexpr uint32_t cRetryStepMs = 1000;
constexpr uint32_t cRetrySleepMs = 10;
constexpr int32_t cOptionLineBytes = 42;
constexpr qsizetype cOptionLines = 3;

// Where an item of the label stands and how it is drawn.
struct TLabelItemPlace
{
    double FX;
    double FY;
    int32_t FFontWidth;
    int32_t FFontHeight;
    bool FReverse;
    TLPrintAlign FAlign;
};

const TLabelItemPlace cTimeItem{0, 0, 16, 24, false, paLeft};
const TLabelItemPlace cBrandItem{0, 3.0, 25, 38, true, paLeft};
const TLabelItemPlace cTicketItem{30.0, 0, 45, 70, true, paCenter};
const TLabelItemPlace cNumberItem{53.0, 2.0, 25, 38, true, paRight};
const TLabelItemPlace cTotalItem{60.0, 2.0, 25, 38, false, paRight};
const TLabelItemPlace cMenuItem{0, 0 + 8.7 + 1.5, 39, 44, false, paLeft};
const TLabelItemPlace cOptionItem{0, 10.2 + 5.5 + 1.0, 26, 40, false, paLeft};
constexpr double cOptionLineStep = 4.5;

void prAddText(TLabel& label, const TLabelItemPlace& place, const QString& text, double yShift = 0)
{
    auto data = std::make_unique<TLPrintData>(pdtTextV);
    data->TextV()->SetValue(place.FX, place.FY + yShift, place.FFontWidth, place.FFontHeight, true, place.FReverse, false,
                            place.FAlign, pdLeftToRight, text);
    label.push_back(std::move(data));
}

// The option line cut into at most three lines of 42 bytes.
QStringList fnOptionLines(const QList<TMenuOption>& options)
{
    QByteArray text = fnToCp949(Make_Label_Option_Text(options));
    QList<QByteArray> lines;
    Split_Text_Bytes(text, lines, cOptionLineBytes);
    QStringList result;
    for (qsizetype index = 0; index < lines.size() && index < cOptionLines; ++index)
        result.append(fnFromCp949(lines.at(index)));
    return result;
}

// Ends the run at a failed call, telling how many labels stay unprinted.
bool fnCallFailed(const QString& call, size_t labelsNotPrinted, QString& error)
{
    error = QStringLiteral("라벨 프린터 명령이 실패했습니다. (%1, 인쇄하지 못한 라벨 : %2)")
                .arg(call)
                .arg(labelsNotPrinted);
    prWriteLog(llError, fnLogText(cPrintTag, error));
    return false;
}

void prApplyStoredSettings(TPrinterBixolon& printer, const TLabelPrinterSetting& setting)
{
    const TLabelPrinterConfig& config = setting.LabelPrinterConfig;
    printer.Config().SetSpeed(static_cast<TLabelSpeed>(config.Speed));
    printer.Config().SetDensity(static_cast<TDensity>(config.Density));
    printer.Config().SetOrientation(static_cast<SLCS_ORIENTATION>(static_cast<uint8_t>(config.Orientation)));
    printer.Config().SetAutoCut(config.AutoCut);
    printer.Config().SetCuttingPeriod(config.CuttingPeriod);
    printer.Config().SetBackFeeding(config.BackFeeding);
    const TLabelPaperSetting& paper = setting.LabelPaper;
    printer.Paper().SetMarginX(paper.HorizontalMargin);
    printer.Paper().SetMarginY(paper.VerticalMargin);
    printer.Paper().SetPaperWidth(paper.PaperWidth);
    printer.Paper().SetPaperHeight(paper.PaperLength);
    printer.Paper().SetMediaType(static_cast<SLCS_MEDIA_TYPE>(paper.MediaType));
    printer.Paper().SetOffset(paper.OffSet);
    printer.Paper().SetGapWidth(paper.GapLengthORThicknessOfBlackLine);
}

}  // namespace

QString Strip_Price_Suffix(const QString& AText)
{
    const QString suffix = QStringLiteral("원)");
    const qsizetype at = AText.indexOf(suffix);
    if (at < 0 || at + suffix.size() != AText.size())
        return AText;
    for (qsizetype open = at - 1; open >= 0; --open) {
        if (AText.at(open) == u'(' && open + 1 < AText.size() && AText.at(open + 1).isDigit()
            && AText.at(open + 1).unicode() < 0x80)
            return AText.left(open);
    }
    return AText;
}

QString Make_Label_Option_Text(const QList<TMenuOption>& AOptions)
{
    QStringList names;
    for (qsizetype index = 0; index < AOptions.size(); ++index) {
        const QString name = Strip_Price_Suffix(AOptions.at(index).OptnNm);
        if (index == 0 && name.startsWith(QStringLiteral("기본")))
            continue;
        names.append(name);
    }
    return names.join(u'/');
}

bool Make_Label_Print_Data(int32_t AKind, const TOrder& AOrder, TLabelList& ALabels)
{
    if ((AKind != 0 && AKind != 1) || AOrder.OrdProgStatCd() == QLatin1String("90"))
        return false;
    const QString time = AOrder.FOrdTm.mid(0, 2) + u':' + AOrder.FOrdTm.mid(2, 2);
    const QList<TOrderDetail> lines = AOrder.GetOrderDetailList();
    int32_t total = 0;
    for (const TOrderDetail& line : lines)
        total += line.OrdQty;
    int32_t number = 0;
    for (const TOrderDetail& line : lines) {
        const QStringList options = fnOptionLines(line.MenuOptions);
        for (int32_t portion = 0; portion < line.OrdQty; ++portion) {
            ++number;
            TLabel label;
            prAddText(label, cTimeItem, time);
            prAddText(label, cBrandItem, QStringLiteral(" Pokani "));
            if (!AOrder.FTcktNo.isEmpty())
                prAddText(label, cTicketItem, u' ' + AOrder.FTcktNo + u' ');
            prAddText(label, cNumberItem, u' ' + QString::number(number) + u' ');
            prAddText(label, cTotalItem, QStringLiteral("/ ") + QString::number(total));
            prAddText(label, cMenuItem, line.MenuNm);
            for (qsizetype index = 0; index < options.size(); ++index)
                prAddText(label, cOptionItem, options.at(index), cOptionLineStep * static_cast<double>(index));
            ALabels.push_back(std::move(label));
        }
    }
    return true;
}

TLabelPrinterOutput::TLabelPrinterOutput(std::shared_ptr<TLabelPrinterLibrary> ALibrary, TSleepProc ASleep)
    : FLibrary(std::move(ALibrary))
    , FSleep(std::move(ASleep))
{
    if (!FSleep) {
        FSleep = [](uint32_t milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); };
    }
}

bool TLabelPrinterOutput::fnRetryEachSecond(const std::function<bool()>& AAttempt)
{
    const uint32_t start = fnGetTickCount();
    uint32_t nextAttemptAt = 0;
    for (;;) {
        const uint32_t elapsed = fnTicksSince(start);
        if (elapsed > cRetryLimitMs)
            return false;
        if (elapsed >= nextAttemptAt) {
            if (AAttempt())
                return true;
            nextAttemptAt = (elapsed / cRetryStepMs + 1) * cRetryStepMs;
        }
        FSleep(cRetrySleepMs);
    }
}

bool TLabelPrinterOutput::USB_Label_Print(const TLabelList& ALabels, const TLabelPrinterSetting& ALabelPrinter,
                                          QString& AError)
{
    TPrinterBixolon printer(FLibrary);
    QString printerName;
    std::function<bool()> connect;
    if (ALabelPrinter.PrintType == QLatin1String("COM")) {
        if (ALabelPrinter.ComPort.contains(QLatin1String("LPT"))) {
            connect = [&] { return printer.ConnectParallel(ALabelPrinter.ComPort); };
        } else {
            const int32_t baud = fnBaudValue(ALabelPrinter.BaudRate);
            connect = [&printer, &ALabelPrinter, baud] { return printer.ConnectSerial(ALabelPrinter.ComPort, baud); };
        }
    } else if (ALabelPrinter.PrintType == QLatin1String("USB")) {
        prWriteLog(llNone, fnLogText(cPrintTag, ALabelPrinter.USBPrint));
        const qsizetype separator = ALabelPrinter.USBPrint.indexOf(QStringLiteral(": "));
        const QString serialNo = separator < 0 ? ALabelPrinter.USBPrint : ALabelPrinter.USBPrint.mid(separator + 2);
        printerName = separator < 0 ? QString() : ALabelPrinter.USBPrint.left(separator);
        connect = [&printer, serialNo] { return printer.ConnectUsb(serialNo); };
    } else if (ALabelPrinter.PrintType == QLatin1String("NET")) {
        connect = [&] { return printer.ConnectNet(fnDecimalIPAddress(ALabelPrinter.Net_IP), ALabelPrinter.Net_Port); };
    }
    if (!connect || (!connect() && !fnRetryEachSecond(connect))) {
        AError = QStringLiteral("%1 프린터에 연결할 수 없습니다.").arg(printerName);
        prWriteLog(llFailure, fnLogText(cPrintTag, AError));
        return false;
    }

    int32_t status = printer.CheckStatus();
    if (status != 0) {
        fnRetryEachSecond([&] {
            status = printer.CheckStatus();
            return status == 0;
        });
    }
    if (status != 0) {
        AError = GetLabelPrinterStatusText(status);
        prWriteLog(llError, fnLogText(QStringLiteral("uPrint.USB_Label_Print.Status"), AError));
        return false;
    }

    prApplyStoredSettings(printer, ALabelPrinter);
    if (!printer.SettingConfig())
        return fnCallFailed(QStringLiteral("SettingConfig"), ALabels.size(), AError);
    if (!printer.SettingPaper())
        return fnCallFailed(QStringLiteral("SettingPaper"), ALabels.size(), AError);
    for (size_t index = 0; index < ALabels.size(); ++index) {
        for (const std::unique_ptr<TLPrintData>& data : ALabels.at(index)) {
            const TLPrtItemTextV* text = data->TextV();
            if (!text)
                continue;
            const bool printed = printer.PrintTextV(text->FStartX, text->FStartY, KS5601, text->FFontWidth,
                                                    text->FFontHeight, text->FBold, text->FReverse, text->FItalic,
                                                    ROTATE_0, LabelAlignToSdk(text->FAlignment),
                                                    LabelDirectionToSdk(text->FDirection), text->FText);
            prWriteLog(llNone, fnLogText(cPrintTag, text->FText));
            if (!printed)
                return fnCallFailed(QStringLiteral("PrintTextV"), ALabels.size() - index, AError);
        }
        if (!printer.Print(1, 1))
            return fnCallFailed(QStringLiteral("Print"), ALabels.size() - index, AError);
    }
    return true;
}

bool TLabelPrinterOutput::Label_Printer_Output(int32_t APrintAllCustShop, const QString& APatstoNo,
                                               const QString& AOrdNo, int32_t&, TEvent&)
{
    // Most shops have no label printer: their prints must cost no second
    // detail request, nor a second failure line while the service is down.
    const TLabelPrinterSetting labelPrinter = gGlobalList ? gGlobalList->LabelPrinter() : TLabelPrinterSetting();
    if (!labelPrinter.UsePrinter)
        return false;
    TOrder order;
    order.FPatstoNo = APatstoNo;
    order.FOrdNo = AOrdNo;
    if (!fnRequestOrderDetailProcessSpclSto(order)) {
        prWriteLog(llFailure, fnLogText(QStringLiteral("uPrint.Receipt_Printer_Output"),
                                        QStringLiteral("주문상세정보 요청에 실패했습니다. (주문번호 : %1)").arg(AOrdNo)));
        return false;
    }
    const QString progress = order.OrdProgStatCd();
    if (progress <= QLatin1String("10") || progress >= QLatin1String("40"))
        return false;
    TLabelList labels;
    if (!Make_Label_Print_Data(APrintAllCustShop, order, labels))
        return false;
    QString error;
    return USB_Label_Print(labels, labelPrinter, error);
}

std::shared_ptr<TLabelOutput> fnCreateLabelPrinterOutput()
{
    TLabelPrinterEnvironment environment;
    environment.FPortMap = fnPortMap;
    environment.FNote = [](const QString& text) {
        prWriteLog(llNotice, fnLogText(QStringLiteral("uPrint.USB_Label_Print"), text));
    };
    return std::make_shared<TLabelPrinterOutput>(fnCreateLabelPrinterLibrary(std::move(environment)));
}
