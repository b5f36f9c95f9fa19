/*
 * Keeps an editable working copy of the stored meal-ticket printer, taken from gGlobalList at
 * construction and on each RefreshForm. The setters change only the copy; SetPrintType also
 * switches the connection page. fnSaveEnabled compares the copy with the store field by field.
 * CheckPrinterSettingInput checks the fields the chosen kind needs, and the save clears the other
 * kinds' fields before writing the file and the store. fnTestPrint prints a fixed sample ticket
 * through the port of the page shown; without a store, saving does nothing.
 */
#include "uMealTicketPrinterRules.h"

#include <array>

#include "Agent/Common/uConst.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uPrinterSettingsFile.h"
#include "Agent/Common/uSettingKeys.h"
#include "Agent/Print/uMealTicketSlip.h"
#include "Agent/Print/uPrint.h"

namespace {

const QString cCOM = QStringLiteral("COM");
const QString cUSB = QStringLiteral("USB");
const QString cNET = QStringLiteral("NET");
constexpr int32_t cDefaultNetPort = 9100;

TPrinterSetting fnStoredPrinter()
{
    // Without a store this is a default-constructed setting.
    return gGlobalList ? gGlobalList->MealTicketPrinter() : TPrinterSetting();
}

bool fnAllDigits(const QString& AText)
{
    // Empty text does not count as digits, so an empty PForm is replaced when saved.
    if (AText.isEmpty())
        return false;
    for (const QChar character : AText)
        if (character < QLatin1Char('0') || character > QLatin1Char('9'))
            return false;
    return true;
}

QString fnTestFailure(bool APrinted, const QString& AError)
{
    if (APrinted)
        return QString();
    // A failed print with a blank error text still gets a generic message, so the caller can tell
    // success (empty) from failure.
    return AError.trimmed().isEmpty() ? QStringLiteral("테스트 출력 중 오류가 발생했습니다.") : AError;
}

const TMealTicketSlipValues cSampleTicket { QStringLiteral("명동에서 이름이 제일 긴 토담김밥집(명동점)"),
    QStringLiteral("9999"), QStringLiteral("테스트 식권 메뉴명"), 99999, QStringLiteral("9999.12.31"),
    QStringLiteral("Q25A01ABCDE0001") };

} // namespace

TMealTicketPrinterRules::TMealTicketPrinterRules()
{
    RefreshForm();
}

void TMealTicketPrinterRules::RefreshForm()
{
    // Records whether a store existed at this refresh; save and the save check also test
    // gGlobalList again.
    FHasPrinterSetting = gGlobalList != nullptr;
    FPrinterSetting = fnStoredPrinter();
}

void TMealTicketPrinterRules::ShowPrinterSetting(bool AUse, bool AReload)
{
    TPrinterSetting& copy = FPrinterSetting;
    copy.UsePrinter = AUse;
    // Only when the stored printer is in use do its layout and connection fields come back.
    // UsePrinter stays AUse and PrinterName is never copied. When the stored printer is not in
    // use, the copy keeps its current values.
    if (AUse && AReload) {
        const TPrinterSetting stored = fnStoredPrinter();
        if (stored.UsePrinter) {
            copy.PrintLarge = stored.PrintLarge;
            copy.PlaceOrigin = stored.PlaceOrigin;
            copy.PrintType = stored.PrintType;
            copy.ComPort = stored.ComPort;
            copy.BaudRate = stored.BaudRate;
            copy.USBPrint = stored.USBPrint;
            copy.PForm = stored.PForm;
            copy.Net_IP = stored.Net_IP;
            copy.Net_Port = stored.Net_Port;
            copy.MealTickeMenuDispYN = stored.MealTickeMenuDispYN;
        }
    }
    // Switching off resets the copy, so switching on again without a reload shows the COM defaults
    // from prReset.
    if (!AUse)
        prReset(copy);
    prShowPage(copy.PrintType);
}

bool TMealTicketPrinterRules::fnStoredInUse() const
{
    return fnStoredPrinter().UsePrinter;
}

QString TMealTicketPrinterRules::fnStoredName() const
{
    return fnStoredPrinter().PrinterName;
}

void TMealTicketPrinterRules::SetPrintType(const QString& APrintType)
{
    FPrinterSetting.PrintType = APrintType;
    prShowPage(APrintType);
}

void TMealTicketPrinterRules::prShowPage(const QString& APrintType)
{
    // An unknown type leaves FConnectionPage as it was.
    if (APrintType == cCOM)
        FConnectionPage = mppPort;
    else if (APrintType == cUSB)
        FConnectionPage = mppUSB;
    else if (APrintType == cNET)
        FConnectionPage = mppNetwork;
}

void TMealTicketPrinterRules::SetNetIPParts(const QStringList& AParts)
{
    QStringList parts = AParts;
    // Missing parts are padded with empty text: ["192","168"] gives "192.168..", which fails the
    // address check later.
    while (parts.size() < 4)
        parts.append(QString());
    FPrinterSetting.Net_IP = QStringLiteral("%1.%2.%3.%4").arg(parts.at(0), parts.at(1), parts.at(2), parts.at(3));
}

void TMealTicketPrinterRules::SetNetPortText(const QString& AText)
{
    bool ok = false;
    const int32_t port = AText.toInt(&ok);
    // Only text that is not a number becomes 9100; "0" or a negative number is kept and later
    // refused by the port check.
    FPrinterSetting.Net_Port = ok ? port : cDefaultNetPort;
}

bool TMealTicketPrinterRules::fnSaveEnabled() const
{
    if (!FHasPrinterSetting || !gGlobalList)
        return false;
    const TPrinterSetting stored = fnStoredPrinter();
    const TPrinterSetting& copy = FPrinterSetting;
    // PrinterName is not compared, so a change of name alone does not enable saving.
    return copy.PrintLarge != stored.PrintLarge || copy.PlaceOrigin != stored.PlaceOrigin
        || copy.UsePrinter != stored.UsePrinter || copy.PrintType != stored.PrintType || copy.ComPort != stored.ComPort
        || copy.BaudRate != stored.BaudRate || copy.USBPrint != stored.USBPrint || copy.Net_IP != stored.Net_IP
        || copy.Net_Port != stored.Net_Port || copy.PForm != stored.PForm
        || copy.MealTickeMenuDispYN != stored.MealTickeMenuDispYN;
}

bool TMealTicketPrinterRules::CheckPrinterSettingInput(QString& AMessage) const
{
    const TPrinterSetting& copy = FPrinterSetting;
    // A copy that is not in use, or with no store, passes without setting AMessage.
    if (!FHasPrinterSetting || !copy.UsePrinter)
        return true;
    const QString name = copy.PrinterName;
    const auto refuse = [&AMessage](const QString& AText) {
        AMessage = AText;
        return false;
    };
    if (copy.PrintType == cCOM) {
        if (copy.ComPort.isEmpty())
            return refuse(QStringLiteral("\"%1\" 의 연결포트를 선택해 주세요.").arg(name));
        if (copy.BaudRate.isEmpty())
            return refuse(QStringLiteral("\"%1\" 의 연결속도를 선택해 주세요.").arg(name));
    } else if (copy.PrintType == cUSB) {
        if (copy.USBPrint.isEmpty())
            return refuse(QStringLiteral("\"%1\" 의 프린터장치를 선택해 주세요.").arg(name));
    } else if (copy.PrintType == cNET) {
        const QString address = copy.Net_IP.trimmed();
        if (!IsValidIPAddress(address)) {
            // An address made only of dots, such as "..." from four empty parts, counts as not
            // entered rather than wrong.
            if (QString(address).remove(QLatin1Char('.')).isEmpty())
                return refuse(QStringLiteral("\"%1\" 의 IP 주소를 입력해 주세요.").arg(name));
            return refuse(QStringLiteral("\"%1\" 의 IP 주소 (%2)를 확인해 주세요.").arg(name, address));
        }
        if (copy.Net_Port <= 0)
            return refuse(QStringLiteral("\"%1\" 의 연결포트를 입력해 주세요.").arg(name));
    }
    return true;
}

bool TMealTicketPrinterRules::IsValidIPAddress(const QString& AText)
{
    std::array<int32_t, 4> parts {};
    return fnReadIPAddress(AText, parts);
}

bool TMealTicketPrinterRules::SaveMealTicketPrinterSetting()
{
    if (!FHasPrinterSetting || !gGlobalList)
        return false;
    TPrinterSetting& copy = FPrinterSetting;
    // USB and NET get the default baud rate instead of an empty one.
    const QString baudRate = fnSettingValue(cSlotBaudRate.FDefault);
    if (copy.PrintType == cCOM) {
        copy.USBPrint.clear();
        copy.Net_IP.clear();
        // COM and USB reset the port to 9100; NET keeps its address and port.
        copy.Net_Port = cDefaultNetPort;
    } else if (copy.PrintType == cUSB) {
        copy.ComPort.clear();
        copy.BaudRate = baudRate;
        copy.Net_IP.clear();
        copy.Net_Port = cDefaultNetPort;
    } else if (copy.PrintType == cNET) {
        copy.ComPort.clear();
        copy.BaudRate = baudRate;
        copy.USBPrint.clear();
    }
    // An empty form, or one with non-digit characters, becomes cNoPrinterForm.
    if (!fnAllDigits(copy.PForm))
        copy.PForm = QString::fromUtf8(cNoPrinterForm);
    const bool saved = fnSaveMealTicketPrinter(copy);
    if (!saved)
        prWriteLog(llError, fnLogText(QStringLiteral("uMealTicketPrinterSet.SaveMealTicketPrinterSetting"),
                                QStringLiteral("settings_printer.json could not be saved.")));
    // The store takes the copy even when the file write failed, so memory and file can differ
    // until the next save.
    gGlobalList->SetMealTicketPrinter(copy);
    return saved;
}

TPortPage TMealTicketPrinterRules::fnTestPage(const TPrinterSetting& APrinter)
{
    TPortPage page;
    prMakeMealTicketLines(cSampleTicket, APrinter, page);
    return page;
}

QString TMealTicketPrinterRules::fnTestPrint() const
{
    const TPrinterSetting& copy = FPrinterSetting;
    // A test runs only in use and with the cNoPrinterForm form; any other form returns empty text
    // and prints nothing.
    if (!FHasPrinterSetting || !copy.UsePrinter || copy.PForm != QLatin1String(cNoPrinterForm))
        return QString();
    QString error;
    // The page shown decides the port, not PrintType; they differ only when PrintType holds an
    // unknown kind.
    switch (FConnectionPage) {
    case mppPort:
        if (copy.ComPort.isEmpty())
            return QStringLiteral("연결포트를 선택해 주세요.");
        if (copy.BaudRate.isEmpty())
            return QStringLiteral("연결속도를 선택해 주세요.");
        // A port name starting with "LPT" prints through the parallel path and ignores the baud
        // rate.
        if (copy.ComPort.left(3) == QLatin1String("LPT"))
            return fnTestFailure(LPT_Print(fnTestPage(copy), copy.ComPort, false, error), error);
        return fnTestFailure(COM_Print(fnTestPage(copy), copy.ComPort, fnBaudIndex(copy.BaudRate), error), error);
    case mppUSB:
        if (copy.USBPrint.isEmpty())
            return QStringLiteral("프린터장치를 선택해 주세요.");
        return fnTestFailure(USB_Print(fnTestPage(copy), copy.USBPrint, error), error);
    case mppNetwork: {
        const QString address = copy.Net_IP.trimmed();
        if (!IsValidIPAddress(address))
            return address.isEmpty() ? QStringLiteral("IP 주소를 입력해 주세요.")
                                     : QStringLiteral("IP 주소 (%1)를 확인해 주세요.").arg(address);
        if (copy.Net_Port <= 0)
            return QStringLiteral("연결포트를 확인해 주세요.");
        return fnTestFailure(NET_Print(fnTestPage(copy), address, copy.Net_Port, error), error);
    }
    }
    return QString();
}

void TMealTicketPrinterRules::prReset(TPrinterSetting& APrinter)
{
    APrinter.PrintLarge = true;
    APrinter.PlaceOrigin = false;
    APrinter.PrintType = cCOM;
    APrinter.ComPort.clear();
    APrinter.BaudRate = fnSettingValue(cSlotBaudRate.FDefault);
    APrinter.USBPrint.clear();
    APrinter.Net_IP.clear();
    APrinter.Net_Port = cDefaultNetPort;
    APrinter.PForm = QString::fromUtf8(cNoPrinterForm);
    APrinter.MealTickeMenuDispYN = false;
}

QString TMealTicketPrinterRules::fnPrinterFormName(const QString& APForm)
{
    bool ok = false;
    const int32_t form = APForm.toInt(&ok);
    // Text that is not a number, or is 0, gives the default name; "03" gives "3".
    if (!ok || form == 0)
        return cDefaultPrinterForm;
    return QString::number(form);
}
