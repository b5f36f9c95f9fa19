#include <gtest/gtest.h>

#include <unistd.h>

#include <QFile>
#include <QFileInfo>

#include "Agent/Common/uCipher.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uPatcherLink.h"
#include "Agent/Server/uAccessNumber.h"
#include "Agent/Server/uRestartHandOver.h"
#include "tests/support/TestSupport.h"

namespace {

const QString cCodecKey = QStringLiteral("handover-test-key");
const QString cMacKey = QStringLiteral("00163E5A1B2C");
const QString cBizRegNo = QStringLiteral("12345678900000");
const QString cAccessNo = QStringLiteral("240613");

class RestartHandOverTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prSetCodecPassword(cCodecKey);
        gAppDir.prSet(FDir.fnPath());
        gMacKey.prSet(cMacKey);
        gRunModeRerun = false;
        gRunModeAutoLogout = false;
    }
    void TearDown() override
    {
        gRunModeRerun = false;
        gRunModeAutoLogout = false;
        gBizRegNo.prSet({});
        gLoginAccessNo.prSet({});
        gAppDir.prSet({});
        gExeFileName.prSet({});
    }

    // The saved access number as the login keeps it.
    static QString fnSavedAccessNo(const QString& accessNo, const QString& bizRegNo = cBizRegNo)
    {
        return fnEncryptAccessNo(accessNo, bizRegNo);
    }

    // Reads a hand-over of the sealed text through a pipe, as a restarted
    // instance gets it.
    static TRestartHandOver fnHandOver(const QString& sealed)
    {
        int fds[2];
        if (::pipe(fds) != 0)
            return {};
        const QByteArray bytes = sealed.toUtf8();
        const bool written = ::write(fds[1], bytes.constData(), bytes.size()) == bytes.size();
        ::close(fds[1]);
        if (!written) {
            ::close(fds[0]);
            return {};
        }
        const TRestartHandOver handOver = fnReadRestartHandOver(
            {QStringLiteral("QXAgent"), QStringLiteral("0"), QStringLiteral("AUTOLOGOUT"), QStringLiteral("fd:%1").arg(fds[0])});
        // A start without credentials leaves the pipe to its owner; a read
        // one is closed already and its number may be in use again.
        if (!gRunModeRerun && !gRunModeAutoLogout)
            ::close(fds[0]);
        return handOver;
    }

    TTestDir FDir;
};

}  // namespace

TEST_F(RestartHandOverTest, WhatArrivesCountsOnlyWhenItDeciphersToAnAccessNumber)
{
    struct TCase
    {
        const char* FName;
        QString FSealed;
        bool FPresent;
    };
    const auto seal = [](const QStringList& fields) { return fnEncryptStringDefault(fields.join(cCredentialSeparator)); };
    const TCase cases[] = {
        {"Complete", seal({cBizRegNo, fnSavedAccessNo(cAccessNo)}), true},
        {"ExtraFieldIgnored", seal({cBizRegNo, fnSavedAccessNo(cAccessNo), QStringLiteral("x")}), true},
        {"OnlyTheNumber", seal({cBizRegNo}), false},
        {"EmptyAccessNo", seal({cBizRegNo, QString()}), false},
        {"FiveDigits", seal({cBizRegNo, fnSavedAccessNo(QStringLiteral("24061"))}), false},
        {"NotDigits", seal({cBizRegNo, fnSavedAccessNo(QStringLiteral("24O613"))}), false},
        {"AnotherBusinessesKey", seal({cBizRegNo, fnSavedAccessNo(cAccessNo, QStringLiteral("9876543210"))}), false},
        {"SealedUnderAnotherPassword",
         fnEncryptString(QStringList{cBizRegNo, fnSavedAccessNo(cAccessNo)}.join(cCredentialSeparator),
                         QStringLiteral("other")),
         false},
        {"NotACipherText", QStringLiteral("@@"), false},
    };
    gRunModeAutoLogout = true;
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.FName);
        const TRestartHandOver handOver = fnHandOver(row.FSealed);
        EXPECT_EQ(handOver.fnIsPresent(), row.FPresent);
        EXPECT_EQ(handOver.FAccessNo, row.FPresent ? cAccessNo : QString());
        EXPECT_EQ(handOver.FBizRegNo, row.FPresent ? cBizRegNo : QString());
    }
}

TEST_F(RestartHandOverTest, OnlyARestartWithCredentialsReadsThem)
{
    struct TCase
    {
        const char* FName;
        bool FRerun;
        bool FAutoLogout;
        bool FPresent;
    };
    const TCase cases[] = {
        {"Rerun", true, false, true},
        {"AutoLogout", false, true, true},
        {"OrdinaryStart", false, false, false},
    };
    const QString sealed =
        fnEncryptStringDefault(QStringList{cBizRegNo, fnSavedAccessNo(cAccessNo)}.join(cCredentialSeparator));
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.FName);
        gRunModeRerun = row.FRerun;
        gRunModeAutoLogout = row.FAutoLogout;
        EXPECT_EQ(fnHandOver(sealed).fnIsPresent(), row.FPresent);
    }
    gRunModeRerun = true;
    // The cipher text itself on the command line is no longer taken.
    EXPECT_FALSE(fnReadRestartHandOver({QStringLiteral("QXAgent"), QStringLiteral("0"), QStringLiteral("RERUN"), sealed})
                     .fnIsPresent());
    EXPECT_FALSE(fnReadRestartHandOver({QStringLiteral("QXAgent"), QStringLiteral("0"), QStringLiteral("RERUN")})
                     .fnIsPresent());
}

TEST_F(RestartHandOverTest, TheNumberFormFollowsTheSubNumber)
{
    struct TCase
    {
        const char* FName;
        QString FBizRegNo;
        int32_t FLoginType;
        QString FIdText;
    };
    const TCase cases[] = {
        {"NoSubNumber", QStringLiteral("12345678900000"), 0, QStringLiteral("1234567890")},
        {"SubNumber", QStringLiteral("12345678900001"), 1, QStringLiteral("12345678900001")},
        {"TenDigitsOnly", QStringLiteral("1234567890"), 1, QStringLiteral("1234567890")},
    };
    for (const TCase& row : cases) {
        SCOPED_TRACE(row.FName);
        const TRestartHandOver handOver{row.FBizRegNo, cAccessNo};
        EXPECT_EQ(handOver.fnLoginType(), row.FLoginType);
        EXPECT_EQ(handOver.fnIdText(), row.FIdText);
    }
}

// The whole road between two processes: this one restarts "the agent" (the
// child program under the agent's name), which reads its hand-over.
class RestartAcrossProcessesTest : public RestartHandOverTest
{
protected:
    void SetUp() override
    {
        RestartHandOverTest::SetUp();
        ASSERT_TRUE(QFile::link(QStringLiteral(QX_HANDOVER_CHILD), FDir.fnFile(QStringLiteral("QXAgent"))));
        gExeFileName.prSet(QStringLiteral("QXAgent"));
        gBizRegNo.prSet(cBizRegNo);
        gLoginAccessNo.prSet(fnSavedAccessNo(cAccessNo));
    }

    // The child's report: pid, AUTOLOGOUT and RERUN flags, business number,
    // access number, its command line.
    QStringList fnRestart(const QString& runModeWord)
    {
        const TStartResult result = fnStartAgentRestart(QStringLiteral("0"), runModeWord);
        EXPECT_TRUE(result.fnStarted()) << result.FError.toStdString();
        if (!result.fnStarted() || !fnWaitUntil([&] { return QFileInfo::exists(FOut); }))
            return {};
        QFile file(FOut);
        const QStringList report =
            file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')) : QStringList();
        EXPECT_EQ(report.value(0), QString::number(result.FPid));
        return report;
    }

    const QString FOut = FDir.fnFile(QStringLiteral("report"));
    TScopedEnv FOutName{"QX_HANDOVER_OUT", FOut.toUtf8()};
    TScopedEnv FMacKey{"QX_TEST_MAC_KEY", cMacKey.toUtf8()};
    TScopedEnv FCodecKey{cCodecKeyVariable, cCodecKey.toUtf8()};
};

TEST_F(RestartAcrossProcessesTest, TheNextInstanceGetsTheCredentialsButItsCommandLineDoesNot)
{
    const QStringList report = fnRestart(QStringLiteral("AUTOLOGOUT"));
    ASSERT_EQ(report.size(), 6);
    EXPECT_EQ(report[1], QStringLiteral("1"));
    EXPECT_EQ(report[3], cBizRegNo);
    EXPECT_EQ(report[4], cAccessNo);
    const QString& commandLine = report[5];
    const QStringList fields = commandLine.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    ASSERT_EQ(fields.size(), 4) << commandLine.toStdString();
    EXPECT_EQ(fields.mid(1, 2), (QStringList{QStringLiteral("0"), QStringLiteral("AUTOLOGOUT")}));
    EXPECT_TRUE(fields[3].startsWith(QLatin1String("fd:"))) << commandLine.toStdString();
    EXPECT_FALSE(commandLine.contains(cBizRegNo)) << commandLine.toStdString();
    EXPECT_FALSE(commandLine.contains(gLoginAccessNo.fnGet())) << commandLine.toStdString();
    EXPECT_FALSE(commandLine.contains(cAccessNo)) << commandLine.toStdString();
}

TEST_F(RestartAcrossProcessesTest, ARestartForANewLoginHandsNothingOver)
{
    const QStringList report = fnRestart(QStringLiteral("RELOGIN"));
    ASSERT_EQ(report.size(), 6);
    EXPECT_EQ(report[1], QStringLiteral("0"));
    EXPECT_EQ(report[2], QStringLiteral("0"));
    EXPECT_TRUE(report[3].isEmpty());
    EXPECT_TRUE(report[4].isEmpty());
    EXPECT_FALSE(report[5].contains(QStringLiteral("fd:"))) << report[5].toStdString();
}
