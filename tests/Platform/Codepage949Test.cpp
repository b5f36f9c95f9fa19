#include <gtest/gtest.h>

#include <ostream>

#include "Platform/Codepage949.h"

namespace {

struct TCodepageCase
{
    const char* FName;
    QString FText;
    QByteArray FBytes;
};

void PrintTo(const TCodepageCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.FName;
}

class Codepage949 : public testing::TestWithParam<TCodepageCase>
{
};

}  // namespace

TEST_P(Codepage949, EncodesLikeKoreanWindows)
{
    const TCodepageCase& row = GetParam();
    EXPECT_EQ(fnToCp949(row.FText).toHex(' '), row.FBytes.toHex(' '));
    EXPECT_EQ(fnFromCp949(row.FBytes), row.FText);
}

INSTANTIATE_TEST_SUITE_P(
    Known, Codepage949,
    testing::Values(TCodepageCase{"BackslashStaysAscii", QStringLiteral("a\\b"), QByteArray("a\x5C" "b")},
                    TCodepageCase{"TildeStaysAscii", QStringLiteral("~"), QByteArray("\x7E")},
                    TCodepageCase{"FirstSyllable", QStringLiteral("가"), QByteArray("\xB0\xA1")},
                    TCodepageCase{"LastSyllableOfKsX1001", QStringLiteral("힝"), QByteArray("\xC8\xFE")},
                    TCodepageCase{"SyllableOutsideKsX1001", QStringLiteral("똠"), QByteArray("\x8C\x63")},
                    TCodepageCase{"AnotherSyllableOutsideKsX1001", QStringLiteral("븠"), QByteArray("\x95\x89")},
                    TCodepageCase{"LastSyllable", QStringLiteral("힣"), QByteArray("\xC6\x52")},
                    TCodepageCase{"EuroSign", QStringLiteral("€"), QByteArray("\xA2\xE6")},
                    TCodepageCase{"Empty", QString(), QByteArray()}),
    [](const testing::TestParamInfo<TCodepageCase>& info) { return std::string(info.param.FName); });

TEST(Codepage949Table, EveryHangulSyllableRoundTrips)
{
    QString syllables;
    for (char16_t unit = u'가'; unit <= u'힣'; ++unit)
        syllables.append(QChar(unit));
    ASSERT_EQ(syllables.size(), 11172);
    const QByteArray bytes = fnToCp949(syllables);
    // Two bytes each, none of them a substitute.
    EXPECT_EQ(bytes.size(), 2 * syllables.size());
    EXPECT_FALSE(bytes.contains('?'));
    EXPECT_EQ(fnFromCp949(bytes), syllables);
}

TEST(Codepage949Table, PrintableAsciiIsItself)
{
    QByteArray ascii;
    for (char ch = 0x20; ch < 0x7F; ++ch)
        ascii.append(ch);
    EXPECT_EQ(fnToCp949(QString::fromLatin1(ascii)), ascii);
    EXPECT_EQ(fnFromCp949(ascii), QString::fromLatin1(ascii));
}

TEST(Codepage949Table, WhatTheCodePageLacks)
{
    // Windows writes a character it cannot encode as "?".
    EXPECT_EQ(fnToCp949(QStringLiteral("가😀나")), QByteArray("\xB0\xA1?\xB3\xAA"));
    // A lead byte without its trail byte reads as the replacement character.
    EXPECT_EQ(fnFromCp949(QByteArray("\xB0\xA1\xB0")), QStringLiteral("가\uFFFD"));
}

TEST(Codepage949Table, LeadBytes)
{
    EXPECT_FALSE(fnIsCp949LeadByte('\x80'));
    EXPECT_TRUE(fnIsCp949LeadByte('\x81'));
    EXPECT_TRUE(fnIsCp949LeadByte('\xFE'));
    EXPECT_FALSE(fnIsCp949LeadByte('\xFF'));
    EXPECT_FALSE(fnIsCp949LeadByte('A'));
}

TEST(Codepage949Table, PrintableTextBlanksControls)
{
    // ESC i would cut the paper, ESC p would open the drawer.
    EXPECT_EQ(fnToCp949Printable(QStringLiteral("\x1bi\x1bp\x00\x7f가\r\n")), QByteArray(" i p  \xB0\xA1\r\n", 10));
}
