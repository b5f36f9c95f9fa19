#include <gtest/gtest.h>

#include "Platform/Codepage949.h"
#include "Platform/IniFile.h"

namespace {

TEST(IniFileTest, ReadsLikeTheWindowsProfileRoutines)
{
    const TIniFile ini = TIniFile::fnFromBytes("; comment\r\n[Main]\r\nName = \"two words\" \r\nCount=12\r\n"
                                               "Flag=0\r\nText=yes\r\nname=second\r\n[main]\r\nLate=1\r\n");
    EXPECT_EQ(ini.fnReadString(QStringLiteral("MAIN"), QStringLiteral("NAME"), QString()), QStringLiteral("two words"));
    EXPECT_EQ(ini.fnReadInteger(QStringLiteral("Main"), QStringLiteral("count"), 0), 12);
    EXPECT_FALSE(ini.fnReadBool(QStringLiteral("Main"), QStringLiteral("Flag"), true));
    // A text that is no number keeps the default, as a Boolean too.
    EXPECT_TRUE(ini.fnReadBool(QStringLiteral("Main"), QStringLiteral("Text"), true));
    EXPECT_EQ(ini.fnReadInteger(QStringLiteral("Main"), QStringLiteral("Text"), 7), 7);
    EXPECT_EQ(ini.fnReadInteger(QStringLiteral("Main"), QStringLiteral("Late"), 0), 1);
    EXPECT_EQ(ini.fnSections(), QStringList { QStringLiteral("Main") });
    EXPECT_FALSE(ini.fnValueExists(QStringLiteral("Other"), QStringLiteral("Count")));
}

TEST(IniFileTest, KoreanTextInEitherEncoding)
{
    const QString text = QStringLiteral("식권 출력 프린터");
    for (const QByteArray& bytes : { QByteArray("[A]\nV=") + fnToCp949(text),
             QByteArray("[A]\nV=") + text.toUtf8(), QByteArray("\xEF\xBB\xBF[A]\nV=") + text.toUtf8() })
        EXPECT_EQ(TIniFile::fnFromBytes(bytes).fnReadString(QStringLiteral("A"), QStringLiteral("V"), QString()), text);
}

TEST(IniFileTest, AnsiFileKeepsBackslashesAndEverySyllable)
{
    // Bytes as Korean Windows writes them: a path and a syllable outside KS X 1001.
    const TIniFile ini = TIniFile::fnFromBytes("[A]\r\nPath=C:\\QX\\\x8C\x63\r\n");
    EXPECT_EQ(ini.fnReadString(QStringLiteral("A"), QStringLiteral("Path"), QString()), QStringLiteral("C:\\QX\\똠"));
}

} // namespace
