/*
 * Tests the keypad that edits the login fields and the per-form length rules. A digit key goes
 * through fnKeypadDigit, which inserts at the caret or replaces the selection, trims blanks and
 * refuses a digit beyond the maximum length. Clear and back edit the same TEditState in place.
 * Every key leaves no selection. A separate test covers each field's maximum length per form and
 * the cut applied when the form switches.
 */
#include <gtest/gtest.h>

#include "Agent/Server/uLoginInput.h"

namespace {

struct TKeyCase
{
    const char* FName;
    TEditState FBefore;
    // A digit, 'C' for clear, 'B' for back.
    char FKey;
    int32_t FMaxLength;
    QString FText;
    int32_t FCaret;
    bool FTaken;
};

void PrintTo(const TKeyCase& row, std::ostream* out)
{
    *out << row.FName;
}

class KeypadTest : public ::testing::TestWithParam<TKeyCase>
{
};

// The fields are text, caret, selection start and selection length, in that order; the default is
// no selection.
TEditState fnEdit(const char* text, int32_t caret, int32_t selStart = 0, int32_t selLength = 0)
{
    return {QString::fromLatin1(text), caret, selStart, selLength};
}

} // namespace

TEST_P(KeypadTest, KeyChangesTextAndCaret)
{
    const TKeyCase& row = GetParam();
    TEditState edit = row.FBefore;
    // Clear and back return nothing, so they always count as taken.
    bool taken = true;
    if (row.FKey == 'C')
        prKeypadClear(edit);
    else if (row.FKey == 'B')
        prKeypadBack(edit);
    else
        taken = fnKeypadDigit(edit, QLatin1Char(row.FKey), row.FMaxLength);
    EXPECT_EQ(taken, row.FTaken);
    EXPECT_EQ(edit.FText, row.FText);
    EXPECT_EQ(edit.FCaret, row.FCaret);
    // Every key ends with nothing selected, including a refused digit.
    EXPECT_EQ(edit.FSelLength, 0);
}

// A selected range is replaced even when the text is full: "1234567890" fully selected plus '7'
// gives "7" with the caret at 1. Selecting "34" in "123456" and typing '0' gives "12056" with the
// caret at 3. " 12 " is trimmed to "12" before '3' lands at its end. A refused digit leaves both
// text and caret as they were.
INSTANTIATE_TEST_SUITE_P(
    Keys, KeypadTest,
    ::testing::Values(
        TKeyCase{"DigitAtCaret", fnEdit("1234", 2), '9', 10, QStringLiteral("12934"), 3, true},
        TKeyCase{"DigitAtEnd", fnEdit("1234", 4), '5', 10, QStringLiteral("12345"), 5, true},
        TKeyCase{"EleventhDigitRefused", fnEdit("1234567890", 10), '1', 10, QStringLiteral("1234567890"), 10, false},
        TKeyCase{"FifteenthDigitRefused", fnEdit("12345678900001", 3), '1', 14, QStringLiteral("12345678900001"), 3, false},
        TKeyCase{"SeventhAccessDigitRefused", fnEdit("123456", 6), '7', 6, QStringLiteral("123456"), 6, false},
        TKeyCase{"FullButSelectedReplaces", fnEdit("1234567890", 10, 0, 10), '7', 10, QStringLiteral("7"), 1, true},
        TKeyCase{"SelectionInTheMiddle", fnEdit("123456", 4, 2, 2), '0', 6, QStringLiteral("12056"), 3, true},
        TKeyCase{"BlanksTrimmedFirst", fnEdit(" 12 ", 4), '3', 10, QStringLiteral("123"), 3, true},
        TKeyCase{"Clear", fnEdit("12345", 3, 1, 2), 'C', 10, QString(), 0, true},
        TKeyCase{"BackBeforeCaret", fnEdit("12345", 3), 'B', 10, QStringLiteral("1245"), 2, true},
        TKeyCase{"BackAtStart", fnEdit("12345", 0), 'B', 10, QStringLiteral("12345"), 0, true},
        TKeyCase{"BackDeletesSelection", fnEdit("12345", 5, 1, 3), 'B', 10, QStringLiteral("15"), 1, true}),
    [](const auto& info) { return std::string(info.param.FName); });

// The access number allows 6 characters. The ID allows 10 in the bfBizNo form and 14 in the
// sub-number form. Cutting the 14 characters to 10 moves the caret to the end (2 becomes 10). Text
// already within the limit keeps its caret.
TEST(LoginFieldTest, MaxLengthsAndFormSwitch)
{
    EXPECT_EQ(fnLoginFieldMaxLength(lfPass, bfBizNoSub), 6);
    EXPECT_EQ(fnLoginFieldMaxLength(lfID, bfBizNo), 10);
    EXPECT_EQ(fnLoginFieldMaxLength(lfID, bfBizNoSub), 14);

    TEditState edit = fnEdit("12345678900001", 2);
    prCutToMaxLength(edit, fnLoginFieldMaxLength(lfID, bfBizNo));
    EXPECT_EQ(edit.FText, QStringLiteral("1234567890"));
    EXPECT_EQ(edit.FCaret, 10);
    TEditState shortEdit = fnEdit("12345", 2);
    prCutToMaxLength(shortEdit, 10);
    EXPECT_EQ(shortEdit.FText, QStringLiteral("12345"));
    EXPECT_EQ(shortEdit.FCaret, 2);
}
