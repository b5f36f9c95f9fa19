#include "Agent/Common/uConnectionFile.h"

#include <optional>

#include <QFileInfo>
#include <QHash>

#include "Agent/Common/uCipher.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"

namespace {

// The keys and values of one section of an INI text, keys upper-cased (INI
// names ignore case; the first of repeated keys counts); nullopt when the
// text has no such section.
std::optional<QHash<QString, QString>> fnReadIniSection(const QByteArray& content, const QString& section)
{
    QString text = QString::fromUtf8(content);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    std::optional<QHash<QString, QString>> values;
    bool inSection = false;
    for (const QString& rawLine : text.split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            inSection = line.mid(1, line.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            if (inSection && !values)
                values.emplace();
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (!inSection || equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed().toUpper();
        if (!values->contains(key))
            values->insert(key, line.mid(equals + 1).trimmed());
    }
    return values;
}

}  // namespace

QString fnConnectionFileMessage(TConnectionFileError error)
{
    switch (error) {
    case cfeNone:
        return {};
    case cfeMissing:
        return QStringLiteral("Pokani 주문접수 POS 프로그램의 접속 환경 파일이 없습니다.\r\n"
                              "고객센터로 문의하여 주시기 바랍니다.");
    case cfeDamaged:
        return QStringLiteral("Pokani 주문접수 POS 프로그램의 접속 환경 파일이 손상되었습니다.\r\n"
                              "고객센터로 문의하여 주시기 바랍니다.");
    case cfeIncomplete:
        return QStringLiteral("Pokani 주문접수 POS 프로그램의 접속 환경 파일을 읽을 수 없습니다.\r\n"
                              "고객센터로 문의하여 주시기 바랍니다.");
    }
    return {};
}

TConnectionFileResult fnReadConnectionFile(const QString& fileName)
{
    TConnectionFileResult result;
    if (!QFileInfo(fileName).isFile()) {
        result.FError = cfeMissing;
        return result;
    }
    const auto section = fnReadIniSection(fnDecryptFile(fileName), cConnectionSection);
    if (!section) {
        result.FError = cfeDamaged;
        return result;
    }
    TConnectionValues& values = result.FValues;
    QString* const targets[] = {&values.FChannel,           &values.FDomainUrl,
                                &values.FDomainPort,        &values.FSecondaryDomainUrl,
                                &values.FSecondaryDomainPort, &values.FBossSiteUrl};
    for (qsizetype i = 0; i < cConnectionKeys.size(); ++i)
        *targets[i] = fnDecryptStringDefault(section->value(cConnectionKeys[i]));

    if (values.FSecondaryDomainUrl.trimmed().isEmpty() && values.FSecondaryDomainPort.trimmed().isEmpty()) {
        values.FSecondaryDomainUrl = values.FDomainUrl;
        values.FSecondaryDomainPort = values.FDomainPort;
    }
    if (values.FChannel.isEmpty() || values.FDomainUrl.isEmpty() || values.FDomainPort.isEmpty() ||
        values.FBossSiteUrl.isEmpty())
        result.FError = cfeIncomplete;
    return result;
}

bool fnLoadConnectionFile(QString& message)
{
    const QString fileName = gAppDir.fnGet() + gAppName.fnGet() + QStringLiteral(".dat");
    const TConnectionFileResult result = fnReadConnectionFile(fileName);
    if (result.FError != cfeNone) {
        prWriteLog(llError, fnLogText(QStringLiteral("uConnectionFile.fnLoadConnectionFile"),
                                      QStringLiteral("%1 (%2)").arg(fileName).arg(int(result.FError))));
        message = fnConnectionFileMessage(result.FError);
        return false;
    }
    gChannel.prSet(result.FValues.FChannel);
    gDomainUrl.prSet(result.FValues.FDomainUrl);
    gDomainPort.prSet(result.FValues.FDomainPort);
    gSecondaryDomainUrl.prSet(result.FValues.FSecondaryDomainUrl);
    gSecondaryDomainPort.prSet(result.FValues.FSecondaryDomainPort);
    gBossSiteUrl.prSet(result.FValues.FBossSiteUrl);
    return true;
}

bool fnWriteConnectionFile(const QString& fileName, const QList<QPair<QString, QString>>& values,
                           QString& error)
{
    QByteArray content = QByteArrayLiteral("[") + cConnectionSection.toUtf8() + QByteArrayLiteral("]\r\n");
    for (const auto& [key, value] : values) {
        const QString sealed = fnEncryptStringDefault(value);
        if (sealed.isEmpty() && !value.isEmpty()) {
            error = QStringLiteral("cannot encipher the value of %1").arg(key);
            return false;
        }
        content += key.toUtf8() + '=' + sealed.toLatin1() + QByteArrayLiteral("\r\n");
    }
    return fnEncryptFile(fileName, content, error);
}
