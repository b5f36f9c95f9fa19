#include "Agent/Common/uCipher.h"

#include <QFile>

#include "Platform/Cipher.h"
#include "Platform/DurableFile.h"
#include "Platform/Guarded.h"

namespace {

TGuarded<QString> gCodecPassword;

// The key file holds the password on its first line; the line end is not
// part of it, blanks are.
QString fnFirstLine(const QByteArray& content)
{
    const qsizetype end = content.indexOf('\n');
    QByteArray line = end < 0 ? content : content.left(end);
    if (line.endsWith('\r'))
        line.chop(1);
    return QString::fromUtf8(line);
}

}  // namespace

bool fnLoadCodecPassword(const QString& keyFileName, QString& error)
{
    QString password = qEnvironmentVariable(cCodecKeyVariable);
    if (password.isEmpty()) {
        QFile file(keyFileName);
        if (!file.open(QIODevice::ReadOnly)) {
            error = QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString());
            gCodecPassword.prSet({});
            return false;
        }
        password = fnFirstLine(file.read(4096));
        if (password.isEmpty())
            error = QStringLiteral("%1 holds no key").arg(file.fileName());
    }
    gCodecPassword.prSet(password);
    return !password.isEmpty();
}

void prSetCodecPassword(const QString& password)
{
    gCodecPassword.prSet(password);
}

QString fnEncryptString(const QString& plain, const QString& password)
{
    return TCipher(password).fnEncryptText(plain);
}

QString fnDecryptString(const QString& base64, const QString& password)
{
    return TCipher(password).fnDecryptText(base64);
}

QString fnEncryptStringDefault(const QString& plain)
{
    return fnEncryptString(plain, gCodecPassword.fnGet());
}

QString fnDecryptStringDefault(const QString& base64)
{
    return fnDecryptString(base64, gCodecPassword.fnGet());
}

QByteArray fnDecryptFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return TCipher(gCodecPassword.fnGet()).fnDecrypt(file.readAll());
}

bool fnEncryptFile(const QString& fileName, const QByteArray& content, QString& error)
{
    const TCipher cipher(gCodecPassword.fnGet());
    if (!cipher.fnIsValid()) {
        error = QStringLiteral("no key to encipher %1 with").arg(fileName);
        return false;
    }
    const QByteArray sealed = cipher.fnEncrypt(content);
    if (sealed.isEmpty() && !content.isEmpty()) {
        error = QStringLiteral("cannot encipher %1").arg(fileName);
        return false;
    }
    const TFileResult written = fnWriteWholeFile(fileName, sealed);
    if (!written) {
        error = QStringLiteral("cannot write %1: %2").arg(fileName, written.FMessage);
        return false;
    }
    return true;
}
