#include <gtest/gtest.h>

#include <cmath>

#include <QFont>
#include <QFontMetricsF>

#include "Agent/Widgets/uWrappedLabel.h"
#include "Agent/Widgets/uWrappedText.h"

// The one wrap of an order's texts: at word boundaries, and inside a word
// only where that word alone is wider than a line.

namespace {

// A fixed-pitch font, so that the lines are predictable.
QFont fnMonoFont()
{
    return QFont(QStringLiteral("DejaVu Sans Mono"), 10);
}

// Room for that many characters of the font on a line, and less than one
// more.
int fnCharacters(int ACount)
{
    return static_cast<int>(
        std::ceil(QFontMetricsF(fnMonoFont()).horizontalAdvance(QString(ACount, QLatin1Char('x')))));
}

struct TWrapCase
{
    const char* Name;
    QString Text;
    int Characters;  // a line's room
    QStringList Lines;
};

void PrintTo(const TWrapCase& ACase, std::ostream* AStream)
{
    *AStream << ACase.Name;
}

class WrappedTextTest : public ::testing::TestWithParam<TWrapCase>
{
};

TEST_P(WrappedTextTest, BreaksAtWordsAndInsideAWordThatAloneDoesNotFit)
{
    const TWrapCase& row = GetParam();
    const TWrappedText text(row.Text, fnMonoFont(), fnCharacters(row.Characters));
    EXPECT_EQ(text.fnLines(), row.Lines);
    EXPECT_EQ(text.fnLineCount(), row.Lines.size());
    const int width = fnCharacters(row.Characters);
    const int oneLine = TWrappedText(QStringLiteral("x"), fnMonoFont(), width).fnHeight();
    EXPECT_EQ(text.fnHeight(), oneLine * row.Lines.size()) << "each line as high as one alone";
}

const TWrapCase cWrapCases[] = {
    {"WordsThatFitBreakAtBlanks", QStringLiteral("abc defg hij"), 7,
     {QStringLiteral("abc "), QStringLiteral("defg "), QStringLiteral("hij")}},
    {"AWordWiderThanALineBreaksWhereTheLineEnds", QStringLiteral("abcdefghijkl"), 5,
     {QStringLiteral("abcde"), QStringLiteral("fghij"), QStringLiteral("kl")}},
    {"ALongWordStartsItsOwnLineFirst", QStringLiteral("ab cdefghijk"), 5,
     {QStringLiteral("ab "), QStringLiteral("cdefg"), QStringLiteral("hijk")}},
    {"ALineBreakStartsALine", QStringLiteral("ab\ncd"), 8,
     {QStringLiteral("ab") + QChar(QChar::LineSeparator), QStringLiteral("cd")}},
    {"EmptyIsOneLine", QString(), 5, {QString()}},
};
INSTANTIATE_TEST_SUITE_P(Texts, WrappedTextTest, ::testing::ValuesIn(cWrapCases),
                         [](const ::testing::TestParamInfo<TWrapCase>& AInfo) {
                             return std::string(AInfo.param.Name);
                         });

// The label asks its layout for the height its own wrap draws.
TEST(WrappedLabel, IsAsHighAsItsTextWrapsWhereWordsDoNotFit)
{
    TWrappedLabel label(QStringLiteral("abcdefghijkl"));
    label.setFont(fnMonoFont());
    label.setWordWrap(true);
    label.setContentsMargins(0, 0, 0, 0);
    const int width = fnCharacters(5);
    EXPECT_EQ(label.heightForWidth(width), TWrappedText(label.text(), fnMonoFont(), width).fnHeight());
    EXPECT_EQ(label.heightForWidth(width),
              3 * TWrappedText(QStringLiteral("x"), fnMonoFont(), width).fnHeight());
    EXPECT_LE(label.minimumSizeHint().width(), width) << "no word asks for more than the line";
}

} // namespace
