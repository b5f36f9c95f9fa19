#include "Agent/Common/uPatcherLink.h"

#include "Agent/Common/uCipher.h"

bool fnIsReservedUpdateTarget(const QString& appDir, const QString& target)
{
    return target == appDir + cVersionFileName || target == appDir + cPatchJournalName;
}

QString fnEncryptCredentials(const QStringList& fields, const QString& key)
{
    return fnEncryptString(fields.join(cCredentialSeparator), key);
}

QStringList fnDecryptCredentials(const QString& credentials, const QString& key)
{
    const QString text = fnDecryptString(credentials, key);
    return text.isEmpty() ? QStringList() : text.split(cCredentialSeparator);
}

TStartResult fnStartWithCredentials(const QString& program, const QStringList& arguments, qsizetype credentialsIndex,
                                    const QString& credentials)
{
    return fnStartDetached(program, arguments, credentials.toUtf8(), credentialsIndex);
}

bool fnReadHandedCredentials(const QString& argument, QString& credentials, QString& error)
{
    QByteArray bytes;
    const bool read = fnReadHandedSecret(argument, bytes, error);
    credentials = QString::fromUtf8(bytes);
    return read;
}
