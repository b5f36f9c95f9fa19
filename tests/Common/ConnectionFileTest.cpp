#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "Agent/Common/uCipher.h"
#include "Agent/Common/uConnectionFile.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uPatcherLink.h"
#include "tests/support/TestSupport.h"

namespace {

// The codec password the service's tools use; the program itself reads it
// from the key file that ships beside it.
const QString cTestCodecKey = QStringLiteral("lorvent@7");

using TValues = QList<QPair<QString, QString>>;

const TValues cFullValues{{QStringLiteral("CHANNEL"), QStringLiteral("DEV")},
                          {QStringLiteral("DOMAIN_URL"), QStringLiteral("https://api.example.test")},
                          {QStringLiteral("DOMAIN_PORT"), QStringLiteral("8443")},
                          {QStringLiteral("SECONDARY_DOMAIN_URL"), QStringLiteral("https://meal.example.test")},
                          {QStringLiteral("SECONDARY_DOMAIN_PORT"), QStringLiteral("9443")},
                          {QStringLiteral("PATSTO_REPRN_URL"), QStringLiteral("https://boss.example.test/가맹점")}};

TValues fnWithout(const QString& key)
{
    TValues values;
    for (const auto& pair : cFullValues) {
        if (pair.first != key)
            values.append(pair);
    }
    return values;
}

TValues fnWith(TValues values, const QString& key, const QString& value)
{
    for (auto& pair : values) {
        if (pair.first == key)
            pair.second = value;
    }
    return values;
}

class ConnectionFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gAppDir.prSet(FDir.fnPath());
        gAppName.prSet(QStringLiteral("QXAgent"));
        prSetCodecPassword(cTestCodecKey);
    }
    void TearDown() override
    {
        prFreeLog();
        prSetCodecPassword(QString());
        gAppDir.prSet(QString());
        gAppName.prSet(QString());
    }

    QString fnConnectionFile() const { return FDir.fnFile(QStringLiteral("QXAgent.dat")); }

    void prWrite(const TValues& values)
    {
        QString error;
        ASSERT_TRUE(fnWriteConnectionFile(fnConnectionFile(), values, error)) << error.toStdString();
    }

    void prWriteRaw(const QByteArray& bytes)
    {
        QFile file(fnConnectionFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    TTestDir FDir;
};

}  // namespace

TEST_F(ConnectionFileTest, ReadsEveryValueAndLeavesNoClearCopy)
{
    prWrite(cFullValues);
    QString message;
    ASSERT_TRUE(fnLoadConnectionFile(message));
    EXPECT_TRUE(message.isEmpty());
    EXPECT_EQ(gChannel.fnGet(), QStringLiteral("DEV"));
    EXPECT_EQ(gDomainUrl.fnGet(), QStringLiteral("https://api.example.test"));
    EXPECT_EQ(gDomainPort.fnGet(), QStringLiteral("8443"));
    EXPECT_EQ(gSecondaryDomainUrl.fnGet(), QStringLiteral("https://meal.example.test"));
    EXPECT_EQ(gSecondaryDomainPort.fnGet(), QStringLiteral("9443"));
    EXPECT_EQ(gBossSiteUrl.fnGet(), QStringLiteral("https://boss.example.test/가맹점"));
    // Only the enciphered file lies in the folder; nothing readable is on disk.
    EXPECT_EQ(QDir(FDir.fnPath()).entryList(QDir::Files), QStringList{QStringLiteral("QXAgent.dat")});
    QFile file(fnConnectionFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray onDisk = file.readAll();
    EXPECT_FALSE(onDisk.contains("CONNECTION"));
    EXPECT_FALSE(onDisk.contains("CHANNEL"));
}

TEST_F(ConnectionFileTest, SecondaryAddressFallsBackOnlyWhenUrlAndPortAreBothBlank)
{
    struct TCase { const char* name; TValues values; QString url; QString port; };
    const TCase cases[] = {
        {"both missing", fnWithout(QStringLiteral("SECONDARY_DOMAIN_URL")).mid(0, 3) + cFullValues.mid(5),
         QStringLiteral("https://api.example.test"), QStringLiteral("8443")},
        {"both blanks", fnWith(fnWith(cFullValues, QStringLiteral("SECONDARY_DOMAIN_URL"), QStringLiteral("  ")),
                               QStringLiteral("SECONDARY_DOMAIN_PORT"), QString()),
         QStringLiteral("https://api.example.test"), QStringLiteral("8443")},
        {"url without port", fnWith(cFullValues, QStringLiteral("SECONDARY_DOMAIN_PORT"), QString()),
         QStringLiteral("https://meal.example.test"), QString()},
    };
    for (const TCase& c : cases) {
        prWrite(c.values);
        const TConnectionFileResult result = fnReadConnectionFile(fnConnectionFile());
        EXPECT_EQ(result.FError, cfeNone) << c.name;
        EXPECT_EQ(result.FValues.FSecondaryDomainUrl, c.url) << c.name;
        EXPECT_EQ(result.FValues.FSecondaryDomainPort, c.port) << c.name;
    }
}

TEST_F(ConnectionFileTest, EachFailureGivesItsMessage)
{
    QString message;
    EXPECT_FALSE(fnLoadConnectionFile(message));
    EXPECT_EQ(message, QStringLiteral("Pokani 주문접수 POS 프로그램의 접속 환경 파일이 없습니다.\r\n"
                                      "고객센터로 문의하여 주시기 바랍니다."));

    const QString damaged = QStringLiteral("Pokani 주문접수 POS 프로그램의 접속 환경 파일이 손상되었습니다.\r\n"
                                           "고객센터로 문의하여 주시기 바랍니다.");
    for (const QByteArray& bytes : {QByteArray(), QByteArray("12345678"), QByteArray(300, '\x7F')}) {
        prWriteRaw(bytes);
        message.clear();
        EXPECT_FALSE(fnLoadConnectionFile(message)) << bytes.size();
        EXPECT_EQ(message, damaged) << bytes.size();
    }
    // Enciphered under another password it deciphers to garbage: damaged too.
    prWrite(cFullValues);
    prSetCodecPassword(QStringLiteral("lorvent@8"));
    EXPECT_EQ(fnReadConnectionFile(fnConnectionFile()).FError, cfeDamaged);
    prSetCodecPassword(cTestCodecKey);

    const QString incomplete = QStringLiteral("Pokani 주문접수 POS 프로그램의 접속 환경 파일을 읽을 수 없습니다.\r\n"
                                              "고객센터로 문의하여 주시기 바랍니다.");
    for (const QString& key : {QStringLiteral("CHANNEL"), QStringLiteral("DOMAIN_URL"), QStringLiteral("DOMAIN_PORT"),
                               QStringLiteral("PATSTO_REPRN_URL")}) {
        prWrite(fnWithout(key));
        message.clear();
        EXPECT_FALSE(fnLoadConnectionFile(message)) << key.toStdString();
        EXPECT_EQ(message, incomplete) << key.toStdString();
    }
}

TEST_F(ConnectionFileTest, ReadsTheServiceToolsLayout)
{
    // An INI text as the service's tools write it: CR LF lines, values
    // enciphered one by one, the whole enciphered again, key names in any case.
    const QByteArray text = "; installed by the setup\r\n[connection]\r\nchannel=" +
                            fnEncryptStringDefault(QStringLiteral("PRD")).toLatin1() + "\r\nDOMAIN_URL = " +
                            fnEncryptStringDefault(QStringLiteral("https://a.test")).toLatin1() + "\r\nDOMAIN_PORT=" +
                            fnEncryptStringDefault(QStringLiteral("443")).toLatin1() + "\r\nPATSTO_REPRN_URL=" +
                            fnEncryptStringDefault(QStringLiteral("https://b.test")).toLatin1() + "\r\n";
    QString error;
    ASSERT_TRUE(fnEncryptFile(fnConnectionFile(), text, error)) << error.toStdString();
    const TConnectionFileResult result = fnReadConnectionFile(fnConnectionFile());
    ASSERT_EQ(result.FError, cfeNone);
    EXPECT_EQ(result.FValues.FChannel, QStringLiteral("PRD"));
    EXPECT_EQ(result.FValues.FDomainUrl, QStringLiteral("https://a.test"));
    EXPECT_EQ(fnDecryptFile(fnConnectionFile()), text);
}

TEST_F(ConnectionFileTest, AnEncipheredFileWrittenOnAFullDiskFailsAndStaysAsItWas)
{
    QString error;
    ASSERT_TRUE(fnEncryptFile(fnConnectionFile(), "[connection]\r\nchannel=PRD\r\n", error)) << error.toStdString();
    {
        TFullDisk full;
        EXPECT_FALSE(fnEncryptFile(fnConnectionFile(), "[connection]\r\nchannel=TST\r\n", error));
    }
    EXPECT_TRUE(error.startsWith(QStringLiteral("cannot write ") + fnConnectionFile())) << error.toStdString();
    EXPECT_EQ(fnDecryptFile(fnConnectionFile()), QByteArray("[connection]\r\nchannel=PRD\r\n"));
}

TEST_F(ConnectionFileTest, CodecKeyComesFromTheKeyFileOrTheEnvironment)
{
    const QString keyFile = FDir.fnFile(QString::fromLatin1(cCodecKeyFileName));
    QString error;
    prSetCodecPassword(QString());
    EXPECT_FALSE(fnLoadCodecPassword(keyFile, error));
    EXPECT_TRUE(fnEncryptStringDefault(QStringLiteral("x")).isEmpty());

    QFile file(keyFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(cTestCodecKey.toUtf8() + "\r\n");
    file.close();
    ASSERT_TRUE(fnLoadCodecPassword(keyFile, error)) << error.toStdString();
    // The vector made by the service's tools for "T" under that key.
    EXPECT_EQ(fnDecryptStringDefault(QStringLiteral("ABEiM0RVZneZ")), QStringLiteral("T"));

    qputenv(cCodecKeyVariable, "another key");
    ASSERT_TRUE(fnLoadCodecPassword(keyFile, error));
    EXPECT_EQ(fnDecryptString(fnEncryptStringDefault(QStringLiteral("값")), QStringLiteral("another key")),
              QStringLiteral("값"));
    qunsetenv(cCodecKeyVariable);
}

TEST_F(ConnectionFileTest, CredentialsSurviveTheHandOverAndAWrongKeyShowsInTheFieldCount)
{
    const QStringList fields{QStringLiteral("1234567890"), QStringLiteral("ACCESS-한글-0001")};
    const QString sealed = fnEncryptCredentials(fields, QStringLiteral("00163E5A1B2C"));
    EXPECT_EQ(fnDecryptCredentials(sealed, QStringLiteral("00163E5A1B2C")), fields);
    EXPECT_NE(fnDecryptCredentials(sealed, QStringLiteral("00163e5a1b2c")), fields);  // the case is part of the key
    EXPECT_TRUE(fnDecryptCredentials(QStringLiteral("@@"), QStringLiteral("00163E5A1B2C")).isEmpty());
    // The service's tools' own credential text under the device key.
    EXPECT_EQ(fnDecryptCredentials(QStringLiteral("Dx4tPEtaaXh0P3MX0xSBInXvNTVtDJYDL3Q="), QStringLiteral("00163E5A1B2C")),
              (QStringList{QStringLiteral("user01"), QStringLiteral("ACCESS-0001")}));
}
