#include <gtest/gtest.h>

#include <memory>
#include <ostream>

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include "Agent/Common/uCheckMoment.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uVersionIni.h"
#include "Platform/IniFile.h"
#include "SettingsTestEnv.h"
#include "tests/support/TestSupport.h"

namespace {

struct TVersionCase
{
    const char* FName;
    const char* FText;
    const char* FNormalized;
};

void PrintTo(const TVersionCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.FName;
}

class NormalizeVersionTest : public testing::TestWithParam<TVersionCase>
{
};

TEST_P(NormalizeVersionTest, FourPartsOfFiveDigits)
{
    EXPECT_EQ(fnNormalizeVersion(QString::fromLatin1(GetParam().FText)), QString::fromLatin1(GetParam().FNormalized));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, NormalizeVersionTest,
    testing::Values(TVersionCase{"ThreeParts", "2.3.0", "00002.00003.00000.00000"},
                    TVersionCase{"FiveParts", "1.2.3.4.5", "00001.00002.00003.00004"},
                    TVersionCase{"LongPartStaysWhole", "12345678", "12345678.00000.00000.00000"},
                    TVersionCase{"FourParts", "2.3.0.10", "00002.00003.00000.00010"}),
    [](const testing::TestParamInfo<TVersionCase>& info) { return std::string(info.param.FName); });

struct TMomentCase
{
    const char* FName;
    const char* FLastCheck;
    const char* FNow;
    TCheckMoment FMoment;
};

void PrintTo(const TMomentCase& ACase, std::ostream* AOut)
{
    *AOut << ACase.FName;
}

class CheckMomentTest : public testing::TestWithParam<TMomentCase>
{
};

// Check minute 17.
TEST_P(CheckMomentTest, MomentsOfTheHourlyChecks)
{
    const QString format = QStringLiteral("yyyy-MM-dd HH:mm");
    EXPECT_EQ(fnCheckMoment(QDateTime::fromString(QString::fromLatin1(GetParam().FNow), format),
                            QDateTime::fromString(QString::fromLatin1(GetParam().FLastCheck), format), 17),
              GetParam().FMoment);
}

INSTANTIATE_TEST_SUITE_P(
    Minute17, CheckMomentTest,
    testing::Values(TMomentCase{"DateChangedBeforeTheMinute", "2026-03-01 23:40", "2026-03-02 08:05", cmNone},
                    TMomentCase{"DateChangedAtTheMinute", "2026-03-01 23:40", "2026-03-02 08:17", cmDateChanged},
                    TMomentCase{"NextHourBeforeTheMinute", "2026-03-02 08:17", "2026-03-02 09:16", cmNone},
                    TMomentCase{"NextHourAtTheMinute", "2026-03-02 08:17", "2026-03-02 09:17", cmMinuteCame},
                    TMomentCase{"TwoHoursLater", "2026-03-02 08:17", "2026-03-02 10:01", cmHoursPassed},
                    TMomentCase{"SameHourMinuteComes", "2026-03-02 08:05", "2026-03-02 08:17", cmMinuteCame},
                    TMomentCase{"SameHourAfterTheCheck", "2026-03-02 08:17", "2026-03-02 08:40", cmNone},
                    TMomentCase{"ClockWentBack", "2026-03-02 08:17", "2026-03-01 09:30", cmNone}),
    [](const testing::TestParamInfo<TMomentCase>& info) { return std::string(info.param.FName); });

class VersionIniTest : public testing::Test
{
protected:
    void prWrite(const QString& name, const QByteArray& bytes)
    {
        QFile file(FEnv.fnApp() + QLatin1Char('/') + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QString fnValue(const QString& section, const QString& key)
    {
        return TIniFile::fnLoad(FEnv.fnApp() + QStringLiteral("/version.ini"))
            .value_or(TIniFile())
            .fnReadString(section, key, QStringLiteral("<missing>"));
    }

    TSettingsTestEnv FEnv;
};

}  // namespace

TEST_F(VersionIniTest, InitWritesOnlyWhatIsMissing)
{
    prWrite(QStringLiteral("version.ini"), "[UPDATE]\r\nproduct_ver=2.5.1\r\n[BXLLAPI.dll]\r\nfile_ver=3.1.0.0\r\n"
                                           "[QXResTrueTypeFont.dll]\r\nfile_ver=1.0.0.0\r\nfile_date=20200101000000\r\n");
    // Built at run time, so that this test program holds no such stamp.
    prWrite(QStringLiteral("QXAgent"), QByteArray("ELF\x01") + "QXFILE" + "VERSION=7.8.9.10" + "\x01...");
    gProductVersion.prSet(QStringLiteral("1.0.0"));
    prInitVersionIni();
    EXPECT_EQ(gProductVersion.fnGet(), QStringLiteral("2.5.1"));
    EXPECT_EQ(fnValue(QStringLiteral("UPDATE"), QStringLiteral("product_ver")), QStringLiteral("2.5.1"));
    EXPECT_EQ(fnValue(QStringLiteral("QXAgent.exe"), QStringLiteral("file_ver")), QStringLiteral("7.8.9.10"));
    EXPECT_EQ(fnValue(QStringLiteral("QXWidget.exe"), QStringLiteral("file_ver")), QStringLiteral("2.3.0.0"));
    EXPECT_EQ(fnValue(QStringLiteral("QXWidget.exe"), QStringLiteral("file_date")), QStringLiteral("20240101090000"));
    EXPECT_EQ(fnValue(QStringLiteral("libeay32.dll"), QStringLiteral("file_ver")), QString());
    EXPECT_EQ(fnValue(QStringLiteral("BXLLAPI.dll"), QStringLiteral("file_ver")), QStringLiteral("3.1.0.0"));
    EXPECT_EQ(fnValue(QStringLiteral("BXLLAPI.dll"), QStringLiteral("file_date")), QStringLiteral("20250804140000"));
    EXPECT_EQ(fnValue(QStringLiteral("QXResTrueTypeFont.dll"), QStringLiteral("file_ver")), QStringLiteral("1.0.0.0"));
    EXPECT_EQ(fnValue(QStringLiteral("QXResTrueTypeFont.dll"), QStringLiteral("file_date")), QStringLiteral("20200101000000"));
}

TEST_F(VersionIniTest, InitWithoutProductVersionKeepsTheProgramsOwn)
{
    gProductVersion.prSet(QStringLiteral("1.0.0"));
    prInitVersionIni();
    EXPECT_EQ(fnValue(QStringLiteral("UPDATE"), QStringLiteral("product_ver")), QStringLiteral("1.0.0"));
    EXPECT_EQ(fnValue(QStringLiteral("QXAgent.dat"), QStringLiteral("file_ver")), QStringLiteral("2.3.0.0"));
    EXPECT_EQ(gProductVersion.fnGet(), QStringLiteral("1.0.0"));
}

// Another process of the user keeps the version file's write lock: the
// start-up completion gives up after the writers' wait, logs why and the
// agent's start goes on with the versions the file has.
TEST_F(VersionIniTest, InitGoesOnWhileAnotherProcessKeepsTheWriteLock)
{
    const QByteArray before = "[UPDATE]\r\nproduct_ver=2.5.1\r\n";
    prWrite(QStringLiteral("version.ini"), before);
    const QString fileName = FEnv.fnApp() + QStringLiteral("/version.ini");
    const std::unique_ptr<QProcess> holder = fnStartReadyProcess(QStringLiteral(QX_INI_LOCK_HOLDER), {fileName});
    ASSERT_TRUE(holder);
    prSetIniWriteLockWait(100);
    gProductVersion.prSet(QStringLiteral("1.0.0"));
    prInitVersionIni();
    prSetIniWriteLockWait(cIniWriteLockWaitMs);
    holder->closeWriteChannel();
    ASSERT_TRUE(holder->waitForFinished(-1));
    EXPECT_EQ(gProductVersion.fnGet(), QStringLiteral("2.5.1"));
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    const QString log = fnReadFolderText(FEnv.fnApp() + QStringLiteral("/logs"));
    EXPECT_TRUE(log.contains(QStringLiteral("uVersionIni.prInitVersionIni")) && log.contains(fileName))
        << log.toStdString();
}

TEST(FileVersionTest, OurBuildStampsItsProgramsOthersHaveNone)
{
    EXPECT_EQ(fnGetFileVersion(QCoreApplication::applicationFilePath()), QStringLiteral(QX_PRODUCT_VERSION ".0"));
    EXPECT_EQ(fnOwnFileVersion(), QStringLiteral(QX_PRODUCT_VERSION ".0"));
    EXPECT_EQ(fnGetFileVersion(QStringLiteral("/bin/sh")), QString());
    EXPECT_EQ(fnGetFileVersion(QStringLiteral("/nonexistent/QXAgent")), QString());
    EXPECT_EQ(fnLocalFileName(QStringLiteral("QXAgent.EXE")), QStringLiteral("QXAgent"));
    EXPECT_EQ(fnVersionSection(QStringLiteral("QXAgent")), QStringLiteral("QXAgent.exe"));
    EXPECT_EQ(fnVersionSection(QStringLiteral("BXLLAPI.dll")), QStringLiteral("BXLLAPI.dll"));
}
