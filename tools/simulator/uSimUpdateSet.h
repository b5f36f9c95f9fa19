#pragma once

#include <mutex>
#include <optional>

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include "tools/simulator/uServiceSimulator.h"

// The service's current update set, seen from the service's side: the list
// that "requestVersionListNew" answers ("LO04", bearer required) and the
// files behind its download root, served by GET with the bearer checked.
// Files marked "encrypt" are enciphered under the set's key and served as
// name + "_enc". A fault of the set: "md5" (the first file's digest is
// wrong), "404", "stall" (half the first file's body, then silence),
// "redirect", "empty" (listTotalCnt 0), "error" (resultCode "9999"),
// "escape" (the first file's setup folder leaves the program folder),
// "http" (a plain-HTTP download root), "size" (the first file is listed at
// half the bytes served).
class TSimUpdateSet
{
public:
    // {"pca_ver","file_enc_key","fault","files":[{"name","version",
    // "servPath","setupPath","date","time","content" (text) or "base64",
    // "encrypt"}]}; false with a reason for a set that cannot be served.
    bool fnSet(const QJsonObject& set, QString& error);

    // The list or a file; nullopt for other paths.
    std::optional<TSimReply> fnAnswer(const TSimRequest& request, const QString& baseUrl, bool bearerKnown) const;

    static inline const QString cListPath = QStringLiteral("/o2o/shop/lo/requestVersionListNew");
    static inline const QString cDownloadRoot = QStringLiteral("/download/");

private:
    struct TFile
    {
        QString FName;  // as listed (with "_enc" when enciphered)
        QString FVersion;
        QString FServPath;
        QString FSetupPath;
        QString FDate;
        QString FTime;
        QByteArray FServed;  // the bytes the download gives
    };

    TSimReply fnList(const QString& baseUrl) const;

    mutable std::mutex FMutex;
    QString FProductVersion;
    QString FKey;
    QString FFault;
    QList<TFile> FFiles;
};
