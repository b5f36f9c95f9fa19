/*
 * Checks that the meal ticket slip builder turns a ticket and the meal ticket printer setting into
 * the expected page, comparing each page against two golden files. One golden is a byte-exact hex
 * dump, and the other is a readable rendering that splits out printer commands and decodes the
 * text. Each parameter row sets the printer flags and shop name and names its pair of goldens.
 * Setting QX_WRITE_GOLDENS rewrites the goldens from the current output before comparing.
 */
#include <algorithm>
#include <memory>

#include <gtest/gtest.h>

#include <QFile>

#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uMealTicket.h"
#include "Agent/Print/uMealTicketSlip.h"
#include "Platform/Codepage949.h"

namespace {

const QString cGoldenDir = QStringLiteral(QX_SOURCE_DIR "/tests/Print/goldens/");

// The bytes of the command at the start of the text: ESC @ and ESC i take
// two, a barcode's header four, a rule image five and its 255 dots, the
// slip's other commands three.
qsizetype fnCommandLength(const QByteArray& ACommand)
{
    if (ACommand.startsWith("\x1B\x40") || ACommand.startsWith("\x1B\x69"))
        return 2;
    if (ACommand.startsWith("\x1D\x6B"))
        return 4;
    if (ACommand.startsWith("\x1B\x2A"))
        return 5 + 255;
    return 3;
}

// The page as a person reads it: one line a page line, commands in angle
// brackets (a rule image as its header and its first dot byte), text
// decoded from code page 949.
QString fnRender(const TPortPage& APage)
{
    QString text;
    for (const QByteArray& line : APage) {
        QByteArray run;
        const auto flush = [&] {
            text += fnFromCp949(run);
            run.clear();
        };
        for (qsizetype index = 0; index < line.size();) {
            const char byte = line.at(index);
            if (byte == '\x1B' || byte == '\x1D') {
                flush();
                const qsizetype length = fnCommandLength(line.mid(index));
                const QByteArray command = line.mid(index, std::min<qsizetype>(length, 6));
                text += QLatin1Char('<') + QString::fromLatin1(command.toHex(' '))
                    + (length > 6 ? QStringLiteral(" ...>") : QStringLiteral(">"));
                index += length;
                continue;
            }
            if (byte == '\n') {
                flush();
                text += QStringLiteral("<LF>");
            } else {
                run += byte;
            }
            ++index;
        }
        flush();
        text += QLatin1Char('\n');
    }
    return text;
}

// Writes one line of space-separated hex per page line, so a changed byte shows up in the diff on
// the page line that holds it.
QByteArray fnHex(const TPortPage& APage)
{
    QByteArray hex;
    for (const QByteArray& line : APage)
        hex += line.toHex(' ') + '\n';
    return hex;
}

// A missing golden gives an empty array, so the comparison fails instead of the test stopping.
QByteArray fnReadGolden(const QString& name)
{
    QFile file(cGoldenDir + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// FName is both the test's name and the stem of its golden files. FBarcode is copied into the
// setting's PlaceOrigin and FForm into PForm.
struct TSlipCase
{
    const char* FName;
    bool FPrintLarge;
    bool FMenuDisp;
    bool FBarcode;
    const char* FShopName;
    const char* FForm;
};

// Lets gtest print a failing row by its name instead of its raw bytes.
void PrintTo(const TSlipCase& row, std::ostream* os)
{
    *os << row.FName;
}

class MealTicketSlipCases : public ::testing::TestWithParam<TSlipCase>
{
protected:
    // Gives each case a new global list, because the test stores its printer setting there and
    // must not see an earlier case's setting.
    void SetUp() override { gGlobalList = std::make_unique<TGlobalList>(); }
    void TearDown() override { gGlobalList.reset(); }
};

} // namespace

TEST_P(MealTicketSlipCases, PageMatchesItsGolden)
{
    const TSlipCase& row = GetParam();
    TPrinterSetting printer;
    printer.UsePrinter = true;
    printer.PrintLarge = row.FPrintLarge;
    printer.MealTickeMenuDispYN = row.FMenuDisp;
    printer.PlaceOrigin = row.FBarcode;
    printer.PForm = QString::fromLatin1(row.FForm);
    gGlobalList->SetMealTicketPrinter(printer);

    TMealTicket ticket;
    ticket.SetPatstoNm(QString::fromUtf8(row.FShopName));
    ticket.SetMealTcktNo(QStringLiteral("202405010001234"));
    ticket.SetMenuAmt(1234567.0);
    ticket.SetMenuNm(QStringLiteral("점심 정식"));
    ticket.SetUseDt(QStringLiteral("2024-05-01"));

    TPortPage page;
    ASSERT_TRUE(Make_MealTicket_Page(ticket, page));
    const QString name = QStringLiteral("mealticket_") + QString::fromLatin1(row.FName);
    // When regenerating, the files are written first, so the comparisons below read back what was
    // just written and pass.
    if (qEnvironmentVariableIsSet("QX_WRITE_GOLDENS")) {
        QFile hex(cGoldenDir + name + QStringLiteral(".hex"));
        ASSERT_TRUE(hex.open(QIODevice::WriteOnly));
        hex.write(fnHex(page));
        QFile rendering(cGoldenDir + name + QStringLiteral(".txt"));
        ASSERT_TRUE(rendering.open(QIODevice::WriteOnly));
        rendering.write(fnRender(page).toUtf8());
    }
    EXPECT_EQ(fnHex(page), fnReadGolden(name + QStringLiteral(".hex")));
    EXPECT_EQ(fnRender(page), QString::fromUtf8(fnReadGolden(name + QStringLiteral(".txt"))));
    if (page.size() > 2) {
        // Alignment, then bold and size only with large letters.
        const qsizetype prefix = row.FPrintLarge ? 9 : 3;
        EXPECT_LE(page.at(2).indexOf('\n'), prefix + 42) << "the shop line stays within its width";
    }
}

// The name generator uses FName, so each row runs as its own named test and finds its goldens by
// that name.
INSTANTIATE_TEST_SUITE_P(
    MealTicketSlip, MealTicketSlipCases,
    ::testing::Values(TSlipCase{"LargeBrandBarcode", true, false, true, "포카니 본점", "0"},
                      TSlipCase{"SmallMenuTitleNoBarcode", false, true, false, "포카니 본점", ""},
                      TSlipCase{"CutShopName", true, false, false,
                                "아주아주 긴 이름을 가진 포카니 구내식당 본관 지하 일층점", "x"},
                      TSlipCase{"FormOneIsEmpty", true, true, true, "포카니 본점", "1"}),
    [](const ::testing::TestParamInfo<TSlipCase>& info) { return std::string(info.param.FName); });

// A default ticket has no shop name; the builder then returns false and leaves the page untouched.
TEST(MealTicketSlip, NoStoreNoPage)
{
    TPortPage page;
    EXPECT_FALSE(Make_MealTicket_Page(TMealTicket(), page));
    EXPECT_TRUE(page.isEmpty());
}
