#include "Agent/Common/uPatcherLink.h"

#include "Agent/Common/uCipher.h"

QString fnEncryptCredentials(const QStringList& fields, const QString& key)
{
    return fnEncryptString(fields.join(cCredentialSeparator), key);
}

QStringList fnDecryptCredentials(const QString& credentials, const QString& key)
{
    const QString text = fnDecryptString(credentials, key);
    return text.isEmpty() ? QStringList() : text.split(cCredentialSeparator);
}
