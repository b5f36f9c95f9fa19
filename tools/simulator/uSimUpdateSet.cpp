#include "tools/simulator/uSimUpdateSet.h"

#include <QCryptographicHash>
#include <QJsonArray>

#include "Platform/Cipher.h"
#include "tools/simulator/uSimReplies.h"

bool TSimUpdateSet::fnSet(const QJsonObject& set, QString& error)
{
    QList<TFile> files;
    const QString key = set.value(QStringLiteral("file_enc_key")).toString();
    for (const QJsonValue& value : set.value(QStringLiteral("files")).toArray()) {
        const QJsonObject entry = value.toObject();
        TFile file;
        file.FName = entry.value(QStringLiteral("name")).toString();
        file.FVersion = entry.value(QStringLiteral("version")).toString();
        file.FServPath = entry.value(QStringLiteral("servPath")).toString();
        file.FSetupPath = entry.value(QStringLiteral("setupPath")).toString();
        file.FDate = entry.value(QStringLiteral("date")).toString(QStringLiteral("20260101"));
        file.FTime = entry.value(QStringLiteral("time")).toString(QStringLiteral("090000"));
        const QByteArray content = entry.contains(QStringLiteral("base64"))
                                       ? QByteArray::fromBase64(entry.value(QStringLiteral("base64")).toString().toLatin1())
                                       : entry.value(QStringLiteral("content")).toString().toUtf8();
        if (file.FName.isEmpty()) {
            error = QStringLiteral("a file without a name");
            return false;
        }
        if (entry.value(QStringLiteral("encrypt")).toBool()) {
            file.FName += QStringLiteral("_enc");
            file.FServed = TCipher(key).fnEncrypt(content);
        } else {
            file.FServed = content;
        }
        files.append(file);
    }
    std::lock_guard lock(FMutex);
    FProductVersion = set.value(QStringLiteral("pca_ver")).toString();
    FKey = key;
    FFault = set.value(QStringLiteral("fault")).toString();
    FFiles = files;
    return true;
}

TSimReply TSimUpdateSet::fnList(const QString& baseUrl) const
{
    if (FFault == QLatin1String("error"))
        return fnHeadReply(QStringLiteral("9999"), QStringLiteral("업데이트 목록을 만들 수 없습니다."));
    QJsonArray list;
    if (FFault != QLatin1String("empty")) {
        for (const TFile& file : FFiles) {
            QString digest = QString::fromLatin1(QCryptographicHash::hash(file.FServed, QCryptographicHash::Md5).toHex().toUpper());
            QString setupPath = file.FSetupPath;
            qsizetype size = file.FServed.size();
            if (list.isEmpty() && FFault == QLatin1String("size"))
                size /= 2;
            if (list.isEmpty() && FFault == QLatin1String("md5"))
                digest = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
            if (list.isEmpty() && FFault == QLatin1String("escape"))
                setupPath = QStringLiteral("..\\..\\escaped");
            list.append(QJsonObject{{QStringLiteral("file_nm"), file.FName},
                                    {QStringLiteral("file_ver"), file.FVersion},
                                    {QStringLiteral("file_serv_path_nm"), file.FServPath},
                                    {QStringLiteral("file_stup_path_nm"), setupPath},
                                    {QStringLiteral("md5"), digest},
                                    {QStringLiteral("file_dt"), file.FDate},
                                    {QStringLiteral("file_tm"), file.FTime},
                                    {QStringLiteral("file_size"), size}});
        }
    }
    QString root = baseUrl + cDownloadRoot;
    if (FFault == QLatin1String("http"))
        root.replace(QStringLiteral("https://"), QStringLiteral("http://"));
    return fnHeadReply(QStringLiteral("0000"), QStringLiteral("정상 처리되었습니다."),
                       QJsonObject{{QStringLiteral("https_addr"), root},
                                   {QStringLiteral("file_enc_key"), FKey},
                                   {QStringLiteral("pca_ver"), FProductVersion},
                                   {QStringLiteral("listTotalCnt"), list.size()},
                                   {QStringLiteral("list01"), list}});
}

std::optional<TSimReply> TSimUpdateSet::fnAnswer(const TSimRequest& request, const QString& baseUrl,
                                                 bool bearerKnown) const
{
    const bool list = request.FPath == cListPath;
    const bool download = request.FMethod == QLatin1String("GET") && request.FPath.startsWith(cDownloadRoot);
    if (!list && !download)
        return std::nullopt;
    if (!bearerKnown)
        return TSimReply::fnHttpError(401);
    std::lock_guard lock(FMutex);
    if (list)
        return fnList(baseUrl);
    const QString wanted = request.FPath.mid(cDownloadRoot.size());
    for (qsizetype index = 0; index < FFiles.size(); ++index) {
        const TFile& file = FFiles[index];
        if (file.FServPath + file.FName != wanted)
            continue;
        if (FFault == QLatin1String("404"))
            return TSimReply::fnHttpError(404);
        if (FFault == QLatin1String("redirect"))
            return TSimReply::fnRedirect((baseUrl + cDownloadRoot + wanted + QStringLiteral("-moved")).toUtf8());
        if (FFault == QLatin1String("stall") && index == 0)
            return TSimReply::fnStall(file.FServed);
        return TSimReply::fnRaw(file.FServed);
    }
    return TSimReply::fnHttpError(404);
}
