/*
 * Checks the printer text helpers against fixed tables: fixed-width line layout, byte-wise
 * wrapping that never splits a CP949 double-byte character, the three-column menu line, conversion
 * of Unicode text to printer bytes, and the ordering of port names. Each parameterised suite pairs
 * a row struct with a PrintTo overload so gtest names a failing row by its FName, and the
 * instantiation's name generator uses the same name as the test id. Korean samples are written in
 * UTF-8 and turned into CP949 bytes by K before any helper sees them, so every width in the rows
 * counts bytes, not characters.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "Agent/Print/uPrint.h"
#include "Agent/Print/uPrintText.h"
#include "Platform/Codepage949.h"

namespace {

// Converts a UTF-8 literal to CP949 bytes; each Hangul syllable used in the rows becomes two
// bytes, which the byte widths below depend on.
QByteArray K(const char* utf8)
{
    return fnToCp949(QString::fromUtf8(utf8));
}

QByteArray fnRepeat(const char* utf8, int count)
{
    // Repeats the CP949 form rather than the UTF-8 text, so fnRepeat("가", 3) is six bytes long.
    return K(utf8).repeated(count);
}

// Make_Fixed_Line -------------------------------------------------------------

struct TFixedCase
{
    const char* FName;
    QByteArray FLeft;
    QByteArray FRight;
    int FWidth;
    bool FEllipsis;
    QByteArray FExpected;
};

// Lets gtest report a row by its name instead of dumping its byte arrays; the other PrintTo
// overloads below do the same.
void PrintTo(const TFixedCase& row, std::ostream* os)
{
    *os << row.FName;
}

class FixedLineCases : public ::testing::TestWithParam<TFixedCase>
{
};

TEST_P(FixedLineCases, Layout)
{
    const TFixedCase& row = GetParam();
    EXPECT_EQ(Make_Fixed_Line(row.FLeft, row.FRight, row.FWidth, row.FEllipsis), row.FExpected);
}

// Worked rows: "ab" and "1" in width 6 leave three blanks between them; with the ellipsis flag,
// three bytes are given to "..." only when the left text does not fit, so "abcd" in 4 keeps one
// byte while "a" is simply padded; ten two-byte syllables cut at 7 keep 6 bytes, because a seventh
// byte would be a lone lead byte; a right part wider than the width still prints whole after one
// blank, dropping the left text.
INSTANTIATE_TEST_SUITE_P(
    PrintText, FixedLineCases,
    ::testing::Values(
        TFixedCase{"FitsWithRight", "ab", "1", 6, false, "ab   1"},
        TFixedCase{"FitsWithoutRight", "ab", "", 4, false, "ab  "},
        TFixedCase{"EllipsisRoomCountsFirst", "abcd", "", 4, true, "a..."},
        TFixedCase{"FitsEllipsisRoomNoEllipsis", "a", "", 4, true, "a   "},
        TFixedCase{"CutInsideDoubleByte", fnRepeat("가", 10), "", 7, false, fnRepeat("가", 3)},
        TFixedCase{"CutWithEllipsis", fnRepeat("가", 10), "", 7, true, fnRepeat("가", 2) + "..."},
        TFixedCase{"CutOnBoundary", fnRepeat("가", 10), "", 8, false, fnRepeat("가", 4)},
        TFixedCase{"CutBeforeRightPart", "abcdefgh", "99", 6, false, "abc 99"},
        TFixedCase{"MixedCutAfterAscii", "a" + fnRepeat("똠", 3), "", 4, false, "a" + K("똠")},
        TFixedCase{"AsciiLetterTrailKeptWithLead", K("똠") + "xyz", "", 3, false, K("똠") + "x"},
        TFixedCase{"RightWiderThanWidth", "ab", "12345", 4, false, " 12345"}),
    [](const auto& info) { return std::string(info.param.FName); });

// Split_Text_Bytes --------------------------------------------------------------

// Whether a byte at the index is the trail of a double-byte character,
// reading the text from its start.
std::vector<bool> fnTrailMap(const QByteArray& text)
{
    // Marks trail bytes by reading pairs from the very start, because a trail byte taken alone can
    // look like a lead byte or an ASCII letter; a lead byte in the last position has no trail and
    // marks nothing.
    std::vector<bool> trail(static_cast<size_t>(text.size()), false);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (fnIsCp949LeadByte(text.at(i)) && i + 1 < text.size()) {
            trail[static_cast<size_t>(i + 1)] = true;
            // Steps over the trail so it is never read as the lead of a new pair.
            ++i;
        }
    }
    return trail;
}

struct TSplitCase
{
    const char* FName;
    QByteArray FText;
    int FWidth;
};

void PrintTo(const TSplitCase& row, std::ostream* os)
{
    *os << row.FName;
}

class SplitCases : public ::testing::TestWithParam<TSplitCase>
{
};

TEST_P(SplitCases, NeverSplitsACharacter)
{
    const TSplitCase& row = GetParam();
    QByteArray text = row.FText;
    QList<QByteArray> lines;
    // Split_Text_Bytes drains the text it is given into lines, which is why the text is expected
    // to be empty afterwards.
    Split_Text_Bytes(text, lines, row.FWidth);
    EXPECT_TRUE(text.isEmpty());
    ASSERT_FALSE(lines.isEmpty());
    QByteArray joined;
    for (const QByteArray& line : lines) {
        // Widths count bytes: nine syllables at width 5 give lines of four bytes, since a fifth
        // byte would split a character.
        EXPECT_LE(line.size(), row.FWidth) << line.toHex().toStdString();
        const std::vector<bool> trail = fnTrailMap(line);
        // Each line reads on its own: its last byte is no lone lead byte and
        // the pairs line up with the pairs of the whole text.
        EXPECT_FALSE(!line.isEmpty() && fnIsCp949LeadByte(line.back()) && !trail.back())
            << line.toHex().toStdString();
        // Blanks at the start of each piece are dropped at the cut, so no line begins with one.
        EXPECT_NE(line.front(), ' ');
        joined += line;
    }
    // Nothing but blanks at the cuts is lost, and every character survives.
    QByteArray expected = row.FText.trimmed();
    expected.replace(' ', QByteArray());
    joined.replace(' ', QByteArray());
    EXPECT_EQ(fnFromCp949(joined), fnFromCp949(expected));
}

INSTANTIATE_TEST_SUITE_P(
    PrintText, SplitCases,
    ::testing::Values(TSplitCase{"HangulOddWidth", fnRepeat("가", 9), 5},
                      TSplitCase{"AsciiLetterTrails", fnRepeat("똠", 7) + "a" + fnRepeat("똠", 5), 4},
                      TSplitCase{"TrailAfterAsciiAtLimit", "ab" + fnRepeat("쀍", 6), 3},
                      TSplitCase{"BlanksAroundCuts", "  abc   def  " + fnRepeat("가", 3) + "  ", 4},
                      TSplitCase{"FitsWhole", "short", 42}),
    [](const auto& info) { return std::string(info.param.FName); });

TEST(PrintTextTest, SplitAddsNothingForBlankText)
{
    // Spaces and a tab only: the tab counts as blank too, so no line is added and the text is
    // still drained.
    QByteArray text("   \t  ");
    QList<QByteArray> lines;
    Split_Text_Bytes(text, lines, 10);
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_TRUE(text.isEmpty());
}

TEST(PrintTextTest, SplitCutsAtTheSameBytesAsTheFixedLine)
{
    QList<QByteArray> lines;
    QByteArray text = fnRepeat("가", 10);
    // Ten syllables are 20 bytes; at width 7 each line takes three syllables (6 bytes), the same
    // cut Make_Fixed_Line makes, leaving one syllable for the fourth line.
    Split_Text_Bytes(text, lines, 7);
    EXPECT_EQ(lines, (QList<QByteArray>{fnRepeat("가", 3), fnRepeat("가", 3), fnRepeat("가", 3), K("가")}));
}

TEST(PrintTextTest, WrapJoinsWithLineFeedsAndKeepsTheLastLine)
{
    QByteArray last("unchanged");
    // Cuts fall on bytes, not words; only the rest of a cut is trimmed.
    EXPECT_EQ(Wrap_Text_Last_Line("abcdef gh", 4, last), QByteArray("abcd\nef g\nh"));
    // The final piece of the wrap is handed back through the last-line argument.
    EXPECT_EQ(last, QByteArray("h"));
    // A blank text gives empty output and leaves the last-line argument as it was, still "h" from
    // the call before.
    EXPECT_EQ(Wrap_Text_Last_Line("   ", 4, last), QByteArray());
    EXPECT_EQ(last, QByteArray("h"));
    // Text that fits the width comes back without any line feed.
    EXPECT_EQ(Wrap_Text("abc", 4), QByteArray("abc"));
}

// Make_Menu_Line -----------------------------------------------------------------

struct TMenuCase
{
    const char* FName;
    QByteArray FMenu;
    QByteArray FQty;
    QByteArray FAmt;
    int FWidth;
    QByteArray FExpected;
};

void PrintTo(const TMenuCase& row, std::ostream* os)
{
    *os << row.FName;
}

class MenuLineCases : public ::testing::TestWithParam<TMenuCase>
{
};

TEST_P(MenuLineCases, Layout)
{
    const TMenuCase& row = GetParam();
    EXPECT_EQ(Make_Menu_Line(row.FMenu, row.FQty, row.FAmt, row.FWidth), row.FExpected);
}

// Width 26 gives a 10-byte name, a 6-byte quantity and a 10-byte amount column; quantity keeps its
// first five bytes and amount its first nine, each right-aligned behind a blank; an empty column
// hands its width to the name (3 + 17 + 6 = 26 without amount); width 16 leaves the name no room
// and the line is empty; a name longer than its column continues after a line feed, here 5
// syllables then 2.
INSTANTIATE_TEST_SUITE_P(
    PrintText, MenuLineCases,
    ::testing::Values(
        TMenuCase{"AllColumns", "Tea", "2", "3,000", 26, "Tea       " "     2" "     3,000"},
        TMenuCase{"LongQuantityKeepsFiveBytes", "Tea", "1234567", "1", 26,
                  "Tea       " " 12345" "         1"},
        TMenuCase{"LongAmountKeepsNineBytes", "Tea", "1", "1234567890", 26,
                  "Tea       " "     1" " 123456789"},
        TMenuCase{"EmptyAmountWidensName", "Tea", "1", "", 26, QByteArray("Tea") + QByteArray(17, ' ') + "     1"},
        TMenuCase{"EmptyQuantityWidensName", "Tea", "", "1", 26, QByteArray("Tea") + QByteArray(13, ' ') + "         1"},
        TMenuCase{"NoRoomForName", "Tea", "1", "1", 16, ""},
        TMenuCase{"NameContinues", fnRepeat("가", 7), "1", "1", 26,
                  fnRepeat("가", 5) + "     1" + "         1" + "\n" + fnRepeat("가", 2)}),
    [](const auto& info) { return std::string(info.param.FName); });

// Printer text -------------------------------------------------------------------

struct TCodecCase
{
    const char* FName;
    QString FText;
    QByteArray FBytes;
};

void PrintTo(const TCodecCase& row, std::ostream* os)
{
    *os << row.FName;
}

class PrintTextCodecCases : public ::testing::TestWithParam<TCodecCase>
{
};

TEST_P(PrintTextCodecCases, Bytes)
{
    // Hex dumps with separators make a mismatch show the differing bytes.
    EXPECT_EQ(fnPrintText(GetParam().FText).toHex(' '), GetParam().FBytes.toHex(' '));
}

// Rows expect: characters with a CP949 code turn into their two bytes, one with no code becomes
// "?", and control characters other than CR and LF each become a single blank, so escape and other
// control bytes inside text are not sent to the printer as they are.
INSTANTIATE_TEST_SUITE_P(
    PrintText, PrintTextCodecCases,
    ::testing::Values(TCodecCase{"SyllableOutsideKsX1001", QString::fromUtf8("똠"), QByteArray("\x8c\x63")},
                      TCodecCase{"TildeOperator", QString::fromUtf8("∼"), QByteArray("\xa1\xad")},
                      TCodecCase{"FullWidthWon", QString::fromUtf8("￦"), QByteArray("\xa3\xdc")},
                      TCodecCase{"EmojiIsReplaced", QString::fromUtf8("😀"), QByteArray("?")},
                      TCodecCase{"EscapeIsBlank", QStringLiteral("a\x1b" "i"), QByteArray("a i")},
                      TCodecCase{"GroupSeparatorAndDelAreBlanks", QStringLiteral("\x1d!\x11\x7f"), QByteArray(" !  ")},
                      TCodecCase{"TabAndFormFeedAreBlanks", QStringLiteral("\t\f"), QByteArray("  ")},
                      TCodecCase{"LineEndsStay", QStringLiteral("a\r\nb\n"), QByteArray("a\r\nb\n")}),
    [](const auto& info) { return std::string(info.param.FName); });

// Port names ---------------------------------------------------------------------

TEST(PortNamesTest, SortsByKindPrefixAndNumber)
{
    // Mixed case, zero padding and bare prefixes; the expected order is COM, then LPT, then ACM,
    // then USB, with a bare prefix first within its kind and numbers compared by value, so 2 comes
    // before 10.
    QStringList names = {QStringLiteral("LPT1"), QStringLiteral("COM10"), QStringLiteral("USB001"),
                         QStringLiteral("com2"), QStringLiteral("ACM0"), QStringLiteral("COM"),
                         QStringLiteral("LPT")};
    // Indexes are sorted rather than names because ComparePortNames takes the list and two
    // positions; stable_sort keeps names that compare equal in input order.
    std::vector<int> order(static_cast<size_t>(names.size()));
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return ComparePortNames(names, a, b) < 0; });
    QStringList sorted;
    for (int index : order)
        sorted.append(names.at(index));
    EXPECT_EQ(sorted, (QStringList{QStringLiteral("COM"), QStringLiteral("com2"), QStringLiteral("COM10"),
                                   QStringLiteral("LPT"), QStringLiteral("LPT1"), QStringLiteral("ACM0"),
                                   QStringLiteral("USB001")}));
}

TEST(PortNamesTest, EqualNumbersCompareEqual)
{
    const QStringList names = {QStringLiteral("COM02"), QStringLiteral("com2")};
    // Case is ignored and "02" and "2" read as the same number, so the two names compare equal.
    EXPECT_EQ(ComparePortNames(names, 0, 1), 0);
    // A name without digits splits to number -1.
    EXPECT_EQ(SplitPortName(QStringLiteral("usb")).Num, -1);
    // Kind lookup ignores case as well.
    EXPECT_EQ(GetPortKindIndex(QStringLiteral("lpt")), 2);
}

}  // namespace
