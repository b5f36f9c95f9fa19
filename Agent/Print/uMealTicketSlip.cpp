/*
 * Builds the byte lines of a used meal ticket's slip for the meal-ticket printer.
 * Make_MealTicket_Page reads that printer's setting from the global settings store and turns away
 * any numeric form other than 0. It then gathers the slip values, which prMakeMealTicketLines
 * turns into printer commands and text. The helpers in the anonymous namespace supply the fixed
 * command strings, a style set that stays empty unless large letters are on, centred rule lines,
 * thousands-grouped amounts and centred emphasised lines. Lines are appended in print order and
 * end with five blank lines and the cut.
 */
#include "Agent/Print/uMealTicketSlip.h"

#include <cmath>

#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uMealTicket.h"
#include "Agent/Print/uPrintText.h"

namespace {

const QByteArray cInit = QByteArrayLiteral("\x1B\x40");
const QByteArray cAlignLeft = QByteArrayLiteral("\x1B\x61\x30");
const QByteArray cAlignCenter = QByteArrayLiteral("\x1B\x61\x31");
const QByteArray cBoldOn = QByteArrayLiteral("\x1B\x21\x08");
const QByteArray cBoldOff = QByteArrayLiteral("\x1B\x21\x00");
const QByteArray cDoubleHeight = QByteArrayLiteral("\x1D\x21\x01");
const QByteArray cLargeSize = QByteArrayLiteral("\x1D\x21\x12");
const QByteArray cSizeOff = QByteArrayLiteral("\x1D\x21\x00");
const QByteArray cRuleImage = QByteArrayLiteral("\x1B\x2A\x00\xFF\x00");
const QByteArray cCut = QByteArrayLiteral("\x1B\x69");
// The number of pattern bytes each rule line carries after cRuleImage.
constexpr int cRuleBytes = 255;
// The short number is the last four characters of the ticket number; right() returns the whole
// number when it is shorter.
constexpr int cTicketSuffixLength = 4;
// The most a barcode's one length byte can count besides its selector.
constexpr int cMaxBarcodeBytes = 253;

// The style strings of one slip: empty where small letters leave it plain.
struct TSlipStyle
{
    QByteArray FBoldOn;
    QByteArray FBoldOff;
    QByteArray FSize1;
    QByteArray FSizeOff;
};

// With large letters off every field is empty, so adding them to a line changes nothing and the
// header and date print at the plain size.
TSlipStyle fnSlipStyle(bool printLarge)
{
    if (!printLarge)
        return {};
    return {cBoldOn, cBoldOff, cDoubleHeight, cSizeOff};
}

// The two rules of a slip differ only in the pattern byte repeated cRuleBytes times.
QByteArray fnRule(char dots)
{
    return cAlignCenter + cRuleImage + QByteArray(cRuleBytes, dots) + '\n';
}

// "##,###,##0" of the amount rounded to whole won.
QByteArray fnAmountText(double amount)
{
    // llround rounds halves away from zero, so 1234.5 becomes 1235 and -2.5 becomes -3. The sign
    // is split off so that commas group only digits.
    const auto whole = static_cast<qint64>(std::llround(amount));
    QByteArray digits = QByteArray::number(whole < 0 ? -whole : whole);
    // For 1234567 the digits have size 7: a comma goes in at 4 ("1234,567"), then at 1
    // ("1,234,567"). Index 0 ends the loop, so no comma leads, and "100" gets none.
    for (qsizetype index = digits.size() - 3; index > 0; index -= 3)
        digits.insert(index, ',');
    return whole < 0 ? '-' + digits : digits;
}

// A title or amount line: bold at double height, or larger with large
// letters; the amount line is followed by an empty line.
QByteArray fnEmphasisedLine(bool printLarge, const QByteArray& text, bool blankAfter)
{
    // The bold and size resets follow the line feed, so the emphasis covers exactly this one text
    // line.
    QByteArray line = cAlignCenter + cBoldOn + (printLarge ? cLargeSize : cDoubleHeight) + text + '\n' + cBoldOff + cSizeOff;
    if (blankAfter)
        line += '\n';
    return line;
}

} // namespace

bool Make_MealTicket_Page(const TMealTicket& AMealTicket, TPortPage& ALines)
{
    // Without the settings store there is no printer setting to read, and nothing is appended.
    if (!gGlobalList)
        return false;
    const TPrinterSetting printer = gGlobalList->MealTicketPrinter();
    bool numeric = false;
    // Only a form that parses as a non-zero number skips the slip. An empty or non-numeric form
    // fails toInt and is laid out like form 0.
    const int form = printer.PForm.trimmed().toInt(&numeric);
    if (numeric && form != 0)
        return true;
    // A local copy, because replace changes the string it is called on: "YYYY-MM-DD" becomes
    // "YYYY.MM.DD".
    QString useDate = AMealTicket.UseDt();
    const TMealTicketSlipValues values { AMealTicket.PatstoNm(), AMealTicket.MealTcktNo().right(cTicketSuffixLength),
        AMealTicket.MenuNm(), AMealTicket.MenuAmt(), useDate.replace(QLatin1Char('-'), QLatin1Char('.')),
        AMealTicket.MealTcktNo() };
    prMakeMealTicketLines(values, printer, ALines);
    return true;
}

void prMakeMealTicketLines(const TMealTicketSlipValues& AValues, const TPrinterSetting& printer, TPortPage& ALines)
{
    const TSlipStyle style = fnSlipStyle(printer.PrintLarge);
    // cInit comes first, before any style command of the slip.
    ALines.append(cInit);
    ALines.append(fnRule('\x60'));
    // The shop name sits on the left and the short number on the right of one fixed-width line,
    // followed by an empty line.
    ALines.append(cAlignLeft + style.FBoldOn + style.FSize1
                  + Make_Fixed_Line(fnPrintText(AValues.FShopName), fnPrintText(AValues.FShortNo),
                                    cLineBytes, true)
                  + '\n' + style.FBoldOff + style.FSizeOff + '\n');
    // MealTickeMenuDispYN makes the menu name the title; otherwise a fixed title is printed.
    const QString title = printer.MealTickeMenuDispYN ? AValues.FMenuName : QStringLiteral("【Pokani 식권】");
    ALines.append(fnEmphasisedLine(printer.PrintLarge, fnPrintText(title), false));
    // The amount line carries the won sign before the grouped amount and is the only emphasised
    // line followed by a blank line.
    ALines.append(fnEmphasisedLine(printer.PrintLarge,
                                   fnPrintText(QStringLiteral("￦")) + fnAmountText(AValues.FAmount), true));
    ALines.append(cAlignCenter + style.FSize1 + fnPrintText(AValues.FUseDate) + '\n'
                  + style.FSizeOff);
    ALines.append(fnRule('\x06'));
    // The barcode block is sent only when PlaceOrigin is set.
    if (printer.PlaceOrigin) {
        // The length byte counts the two selector bytes and the number as
        // sent, so a short number cannot take the following bytes as data.
        const QByteArray number = fnPrintText(AValues.FTicketNo).left(cMaxBarcodeBytes);
        ALines.append(QByteArrayLiteral("\x1D\x77\x02"));
        ALines.append(QByteArrayLiteral("\x1D\x68\x30"));
        ALines.append(QByteArrayLiteral("\x1D\x48\x02"));
        // Because the number is cut to 253 bytes, 2 plus its size is at most 255 and always fits
        // the single length byte.
        ALines.append(QByteArrayLiteral("\x1D\x6B\x49") + static_cast<char>(2 + number.size()) + "{A" + number);
    }
    // Five lines, each of one space, are fed before the cut.
    for (int blank = 0; blank < 5; ++blank)
        ALines.append(QByteArrayLiteral(" \n"));
    ALines.append(cCut);
}
