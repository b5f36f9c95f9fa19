/*
 * Exercises the numeric keypad at two levels: tables of key sequences and candidate strings
 * checked against the free functions fnApplyNumericKey and fnAcceptNumericText, then widget tests
 * on a shown TfrmNumericInput. The rules the tables expect are digits with at most one point and
 * one decimal, no zero in front of another leading digit, and nothing from 100 up. A point with
 * nothing before it gets a zero. The widget tests check that typed keys, clicked key images and
 * Ctrl+V all follow those same rules. They also check the title label and confirming an empty box.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "Agent/Widgets/uMessagePopUp.h"
#include "Agent/Widgets/uNumericInput.h"
#include "Agent/Widgets/uQXImage.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WidgetTestSupport.h"

namespace {

// One keypad row: a starting text, caret and selection, the keys pressed in order, and the text
// and caret expected afterwards.
struct TKeyCase
{
    const char* FName;
    const char* FStart;
    int32_t FCaret;  // -1: at the end
    // Length of the selection running forward from the caret; with "12.5", caret 1 and length 2,
    // back removes "2." and leaves "15" with the caret at 1.
    int32_t FSelection;
    QStringList FKeys;  // "<" is the back key
    const char* FText;
    int32_t FCaretAfter;
};

// Lets gtest print a failing row by its name instead of dumping the struct's bytes.
void PrintTo(const TKeyCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.FName;
}

class NumericKeyCases : public ::testing::TestWithParam<TKeyCase>
{
};

TEST_P(NumericKeyCases, KeysBuildOnlyNumbersUpTo99Point9)
{
    const TKeyCase& row = GetParam();
    TNumericEditState state;
    state.FText = QString::fromUtf8(row.FStart);
    // Turns the -1 marker into the text length so the caret starts after the last character.
    state.FCaret = row.FCaret < 0 ? int32_t(state.FText.size()) : row.FCaret;
    state.FSelectionLength = row.FSelection;
    // A key may be several characters, which is how the paste rows feed ".5" or "1.25" in one
    // step; the back key is passed as an empty string.
    for (const QString& key : row.FKeys)
        fnApplyNumericKey(state, key == QLatin1String("<") ? QString() : key);
    EXPECT_EQ(state.FText, QString::fromUtf8(row.FText));
    EXPECT_EQ(state.FCaret, row.FCaretAfter);
}

// A refused key leaves both text and caret unchanged: "10" plus "0" would make 100, so the text
// stays "10" with the caret at 2, and a pasted "1.25" inserts none of its characters.
INSTANTIATE_TEST_SUITE_P(Keypad, NumericKeyCases,
    ::testing::Values(TKeyCase { "TwelvePointFive", "", -1, 0, { "1", "2", ".", "5" }, "12.5", 4 },
        TKeyCase { "SecondDecimalRefused", "12.5", -1, 0, { "5" }, "12.5", 4 },
        TKeyCase { "LonePointRefused", "", -1, 0, { "." }, "", 0 },
        TKeyCase { "ZeroPointFive", "", -1, 0, { "0", ".", "5" }, "0.5", 3 },
        TKeyCase { "BackLeavesThePoint", "12.5", -1, 0, { "<" }, "12.", 3 },
        TKeyCase { "BackAtTheStartDoesNothing", "12", 0, 0, { "<" }, "12", 0 },
        TKeyCase { "BackDeletesTheSelection", "12.5", 1, 2, { "<" }, "15", 1 },
        TKeyCase { "InsertFollowsTheCaret", "15", 1, 0, { "." }, "1.5", 2 },
        TKeyCase { "ReplacesTheSelection", "12", 0, 1, { "9" }, "92", 1 },
        TKeyCase { "LeadingZeroRefused", "", -1, 0, { "0", "5" }, "0", 1 },
        TKeyCase { "DoubleZeroRefused", "", -1, 0, { "0", "0" }, "0", 1 },
        TKeyCase { "HundredRefused", "10", -1, 0, { "0" }, "10", 2 },
        TKeyCase { "ZeroBeforeZeroPointRefused", "0.5", 0, 0, { "0" }, "0.5", 0 },
        TKeyCase { "PastedPointFiveGetsAZero", "", -1, 0, { ".5" }, "0.5", 3 },
        TKeyCase { "PastedSevenPointFive", "", -1, 0, { "7.5" }, "7.5", 3 },
        TKeyCase { "PastedLettersRefused", "1", -1, 0, { "1e1" }, "1", 1 },
        TKeyCase { "PastedTwoDecimalsRefused", "", -1, 0, { "1.25" }, "", 0 }),
    [](const ::testing::TestParamInfo<TKeyCase>& AInfo) { return std::string(AInfo.param.FName); });

// One candidate row: the text to check and the text expected once accepted.
struct TCandidateCase
{
    const char* FName;
    const char* FCandidate;
    const char* FAccepted;  // nullptr: refused
};

void PrintTo(const TCandidateCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.FName;
}

class NumericCandidates : public ::testing::TestWithParam<TCandidateCase>
{
};

TEST_P(NumericCandidates, OnlyDigitsWithOnePointUpTo99Point9)
{
    const TCandidateCase& row = GetParam();
    QString candidate = QString::fromUtf8(row.FCandidate);
    // fnAcceptNumericText may rewrite its argument as well as answer, so the candidate is checked
    // after the call: ".5" comes back as "0.5".
    EXPECT_EQ(fnAcceptNumericText(candidate), row.FAccepted != nullptr);
    if (row.FAccepted) {
        EXPECT_EQ(candidate, QString::fromUtf8(row.FAccepted));
    }
}

// An empty box and a trailing point are accepted so a value can be cleared or typed one key at a
// time, while a lone point, signs, blanks and commas are refused.
INSTANTIATE_TEST_SUITE_P(Keypad, NumericCandidates,
    ::testing::Values(TCandidateCase { "TwelvePointFive", "12.5", "12.5" },
        TCandidateCase { "TrailingPointWhileTyping", "12.", "12." },
        TCandidateCase { "ZeroPointFive", "0.5", "0.5" },
        TCandidateCase { "Highest", "99.9", "99.9" },
        TCandidateCase { "Empty", "", "" },
        TCandidateCase { "PointFiveGetsAZero", ".5", "0.5" },
        TCandidateCase { "Zero", "0", "0" },
        TCandidateCase { "LeadingZero", "05", nullptr },
        TCandidateCase { "DoubleZero", "00", nullptr },
        TCandidateCase { "TwoDecimals", "1.25", nullptr },
        TCandidateCase { "Hundred", "100", nullptr },
        TCandidateCase { "DoubleZeroPoint", "00.5", nullptr },
        TCandidateCase { "LonePoint", ".", nullptr },
        TCandidateCase { "TwoPoints", "1.2.", nullptr },
        TCandidateCase { "Exponent", "1e1", nullptr },
        TCandidateCase { "Sign", "-5", nullptr },
        TCandidateCase { "PlusSign", "+5", nullptr },
        TCandidateCase { "Blank", " 5", nullptr },
        TCandidateCase { "NotANumber", "nan", nullptr },
        TCandidateCase { "Comma", "1,5", nullptr }),
    [](const ::testing::TestParamInfo<TCandidateCase>& AInfo) { return std::string(AInfo.param.FName); });

// Typed key events run through the box's own rules; the key images must not take focus, so
// clicking them leaves the caret in the box.
TEST(NumericInput, TypedKeysPassTheSameRulesAndTheKeysTakeNoFocus)
{
    TfrmNumericInput keypad(nullptr);
    keypad.show();
    // The window has to be active before setFocus takes effect, and focus arrives asynchronously,
    // hence the wait.
    QApplication::setActiveWindow(&keypad);
    keypad.Nb_Input->setFocus();
    ASSERT_TRUE(fnWaitUntil([&] { return keypad.Nb_Input->hasFocus(); }));
    for (const char* name : { "Img_1", "Img_Dot", "Img_Back", "Img_Confirm", "ImgClose" })
        EXPECT_EQ(keypad.findChild<TImage*>(QLatin1String(name))->focusPolicy(), Qt::NoFocus) << name;
    for (const char* text : { "0", "5", "-", "e" }) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8(text));
        QApplication::sendEvent(keypad.Nb_Input, &key);
    }
    // Of "0", "5", "-" and "e" only the "0" survives: "5" after a lone zero would be a leading
    // zero, and the others are not digits.
    EXPECT_EQ(keypad.Nb_Input->text(), QStringLiteral("0"));
    QKeyEvent point(QEvent::KeyPress, Qt::Key_Period, Qt::NoModifier, QStringLiteral("."));
    QApplication::sendEvent(keypad.Nb_Input, &point);
    QKeyEvent five(QEvent::KeyPress, Qt::Key_5, Qt::NoModifier, QStringLiteral("5"));
    QApplication::sendEvent(keypad.Nb_Input, &five);
    EXPECT_EQ(keypad.Nb_Input->text(), QStringLiteral("0.5"));
    EXPECT_TRUE(keypad.Nb_Input->hasFocus());
}

// Clicked key images edit the focused box, and a paste is filtered rather than inserted as is;
// setTitle also shows the given title with a fixed suffix.
TEST(NumericInput, KeysActOnTheFocusedBoxAndPasteIsTakenOver)
{
    TfrmNumericInput keypad(nullptr);
    keypad.setTitle(QStringLiteral("너비 (mm)"));
    EXPECT_EQ(keypad.Lb_Title->text(), QStringLiteral("너비 (mm) 입력"));
    keypad.show();
    QApplication::setActiveWindow(&keypad);
    keypad.Nb_Input->setFocus();
    ASSERT_TRUE(fnWaitUntil([&] { return keypad.Nb_Input->hasFocus(); }));
    for (const char* name : { "Img_1", "Img_2", "Img_Dot", "Img_5" })
        prMouseClick(keypad.findChild<TImage*>(QLatin1String(name)));
    EXPECT_EQ(keypad.Nb_Input->text(), QStringLiteral("12.5"));
    EXPECT_DOUBLE_EQ(keypad.InputValue(), 12.5);
    fnSaveScreenshot(&keypad, QStringLiteral("NumericInput"));

    // Cleared first so the pasted ".5" is the whole candidate and gets its leading zero.
    keypad.Nb_Input->clear();
    QApplication::clipboard()->setText(QStringLiteral(".5"));
    // QChar(22) is the control character a real Ctrl+V key press carries as text.
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QString(QChar(22)));
    QApplication::sendEvent(keypad.Nb_Input, &paste);
    EXPECT_EQ(keypad.Nb_Input->text(), QStringLiteral("0.5"));
}

TEST(NumericInput, ConfirmingAnEmptyBoxAsksForTheValueAndStaysOpen)
{
    TfrmNumericInput keypad(nullptr);
    keypad.setTitle(QStringLiteral("길이 (mm)"));
    keypad.show();
    QString shown;
    // Armed before the confirm click because the message pop-up is read and accepted while that
    // call is still running.
    prWhen([] { return gMessagePopUp && gMessagePopUp->isVisible(); }, [&] {
        shown = gMessagePopUp->lblMsg->text();
        gMessagePopUp->accept();
    });
    keypad.Img_ConfirmClick();
    // The message is built from the title followed by fixed text.
    EXPECT_EQ(shown, QStringLiteral("길이 (mm)(을)를 입력해 주세요."));
    EXPECT_TRUE(keypad.isVisible());
    // Zero means the keypad was neither accepted nor rejected by the empty confirm.
    EXPECT_EQ(keypad.result(), 0);
}

} // namespace
