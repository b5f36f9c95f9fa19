#include <gtest/gtest.h>

#include <QFile>

#include "Platform/Codepage949.h"
#include "Platform/IniFile.h"
#include "tests/support/TestSupport.h"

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

namespace {

struct TWriteCase
{
    const char* FName;
    QByteArray FBefore;  // null: no file
    QByteArray FAfter;
};

void PrintTo(const TWriteCase& row, std::ostream* out)
{
    *out << row.FName;
}

class IniWriteTest : public ::testing::TestWithParam<TWriteCase>
{
};

TEST_P(IniWriteTest, SetsOneValueAndKeepsTheRest)
{
    const TWriteCase& row = GetParam();
    TTestDir dir;
    const QString fileName = dir.fnFile(QStringLiteral("version.ini"));
    if (!row.FBefore.isNull()) {
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(row.FBefore);
    }
    QString error;
    ASSERT_TRUE(fnWriteIniValue(fileName, QStringLiteral("UPDATE"), QStringLiteral("id"), QStringLiteral("12345678900000"), error))
        << error.toStdString();
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), row.FAfter);
}

INSTANTIATE_TEST_SUITE_P(
    Files, IniWriteTest,
    ::testing::Values(
        TWriteCase{"NoFile", QByteArray(), "[UPDATE]\r\nid=12345678900000\r\n"},
        TWriteCase{"ReplacesTheKey", "[VERSION]\r\nQXAgent.exe=1.0.0\r\n[update]\r\n; who\r\nID = old\r\nTime=1\r\n",
                   "[VERSION]\r\nQXAgent.exe=1.0.0\r\n[update]\r\n; who\r\nid=12345678900000\r\nTime=1\r\n"},
        TWriteCase{"AddsToTheSection", "[UPDATE]\nTime=1\n\n[VERSION]\nA=1\n",
                   "[UPDATE]\nTime=1\nid=12345678900000\n\n[VERSION]\nA=1\n"},
        TWriteCase{"AddsTheSection", "[VERSION]\r\nA=1\r\n", "[VERSION]\r\nA=1\r\n[UPDATE]\r\nid=12345678900000\r\n"}),
    [](const auto& info) { return std::string(info.param.FName); });

} // namespace
