/*
 * Loads the keypad's codes from an INI file, lets the environment override them, derives the
 * administrator's daily code from a secret, and judges a typed code. Each text field is filled
 * through a table of member pointers, so a new plain text setting needs only one more table row.
 * The secret is read the same way and then turned into UTF-8 bytes.
 */
#include "uAccessCode.h"

#include <array>

#include <QDate>
#include <QMessageAuthenticationCode>
#include <QSettings>

#include "Agent/Common/uLog.h"

namespace {

const QString cGroup = QStringLiteral("Access");
constexpr int32_t cCodeLength = 4;

struct TAccessValue
{
    const char* FKey;
    const char* FVariable;
    QString TAccessCodeSettings::*FText;
};

// The administrator secret is bytes; it is read as text and kept apart.
const std::array<TAccessValue, 2> cTextValues{{
    {"AccessCode", "QX_ACCESS_CODE", &TAccessCodeSettings::FAccessCode},
    {"RemoteSupportUrl", "QX_REMOTE_SUPPORT_URL", &TAccessCodeSettings::FRemoteSupportUrl},
}};
constexpr char cSecretKey[] = "AdministratorSecret";
constexpr char cSecretVariable[] = "QX_ADMIN_CODE_SECRET";

QString fnValue(const QSettings& file, const char* key, const char* variable)
{
    // A set environment variable wins over the file entry; both are trimmed, and a value found in
    // neither comes back empty.
    if (qEnvironmentVariableIsSet(variable))
        return qEnvironmentVariable(variable).trimmed();
    return file.value(cGroup + QLatin1Char('/') + QLatin1String(key)).toString().trimmed();
}

} // namespace

TAccessCodeSettings fnLoadAccessCodeSettings(const QString& fileName)
{
    const QSettings file(fileName, QSettings::IniFormat);
    // A read error is only logged; the values then come from the environment or stay empty.
    if (file.status() != QSettings::NoError)
        prWriteLog(llError, fnLogText(QStringLiteral("uAccessCode.fnLoadAccessCodeSettings"),
                                      QStringLiteral("cannot read %1").arg(fileName)));
    TAccessCodeSettings settings;
    for (const TAccessValue& value : cTextValues)
        settings.*value.FText = fnValue(file, value.FKey, value.FVariable);
    settings.FAdministratorSecret = fnValue(file, cSecretKey, cSecretVariable).toUtf8();
    return settings;
}

QString fnAdministratorCode(const QByteArray& secret, const QDate& date)
{
    if (secret.isEmpty() || !date.isValid())
        return {};
    const QByteArray mac = QMessageAuthenticationCode::hash(date.toString(QStringLiteral("yyyyMMdd")).toLatin1(),
                                                            secret, QCryptographicHash::Sha256);
    uint32_t number = 0;
    // The first four bytes of the MAC, most significant first, form a 32-bit number; e.g. bytes 00
    // 00 01 2C give 300, which prints as "0300".
    for (int i = 0; i < 4; ++i)
        number = (number << 8) | static_cast<uint8_t>(mac.at(i));
    return QStringLiteral("%1").arg(number % 10000, cCodeLength, 10, QLatin1Char('0'));
}

QString fnExpectedAccessCode(const TAccessCodeSettings& settings, int32_t screenType, const QDate& date)
{
    if (screenType == cAccessAdministrator)
        return fnAdministratorCode(settings.FAdministratorSecret, date);
    return settings.FAccessCode;
}

TAccessCheck fnCheckAccessCode(const QString& typed, const QString& expected)
{
    if (typed.isEmpty())
        return acEmpty;
    if (typed.length() != cCodeLength)
        return acWrongLength;
    // An empty expected code refuses whatever is typed, so an unset code never unlocks.
    if (expected.isEmpty() || typed.trimmed() != expected)
        return acWrong;
    return acAccepted;
}

QString fnAccessCheckText(TAccessCheck check)
{
    switch (check) {
    case acEmpty:
        return QStringLiteral("비밀번호를 입력해 주세요.");
    case acWrongLength:
        return QStringLiteral("비밀번호는 4자리입니다.");
    case acWrong:
        return QStringLiteral("비밀번호가 틀렸습니다.");
    case acAccepted:
        break;
    }
    // acAccepted, and any value outside the enum, give an empty line.
    return {};
}

