#include "Agent/Server/uVersionUpdateThread.h"

#include <algorithm>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QSysInfo>

#include "Agent/Common/uCommon.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uMessages.h"
#include "Agent/Common/uPatcherLink.h"
#include "Agent/Common/uUpdatePaths.h"
#include "Agent/Common/uVersionIni.h"
#include "Agent/Server/uSendJSon.h"
#include "Agent/Server/uServiceReply.h"
#include "Platform/Cipher.h"
#include "Platform/DurableFile.h"
#include "Platform/Http.h"
#include "Platform/IniFile.h"

TVersionUpdateThread* gVersionUpdateThread = nullptr;

namespace {

const QString cExecuteTag = QStringLiteral("uVersionUpdateThread.Execute");
const QString cListTag = QStringLiteral("uVersionUpdateThread.RequestVersionUpdateList");
const QString cDownloadTag = QStringLiteral("uVersionUpdateThread.DownloadFile");
const QString cEncSuffix = QStringLiteral("_enc");
const QString cCheckerName = QStringLiteral("QXMTChecker");

// "[FallbackUpdate] tag | text", the form of this thread's step lines.
void prLog(uint8_t level, const QString& tag, const QString& text)
{
    prWriteLog(level, QStringLiteral("[FallbackUpdate] %1 | %2").arg(tag, text));
}

QString fnWithoutEnc(const QString& name)
{
    return name.endsWith(cEncSuffix, Qt::CaseInsensitive) ? name.chopped(cEncSuffix.size()) : name;
}

QString fnBaseName(const QString& name)
{
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

}  // namespace

QString fnUpdateFolderPath()
{
    return gAppDir.fnGet() + cUpdateFolderName + QLatin1Char('/');
}

TVersionUpdateThread::TVersionUpdateThread(THandle progressWindow, QObject* parent)
    : QObject(parent)
    , FHandle(progressWindow)
    , FUpdateVer(gProductVersion.fnGet())
{
}

TVersionUpdateThread::~TVersionUpdateThread()
{
    prTerminate();
    prWaitFor();
}

QString TVersionUpdateThread::VersionListUrl() const
{
    std::lock_guard guard(FSection);
    return FVersionListUrl;
}

void TVersionUpdateThread::SetVersionListUrl(const QString& url)
{
    std::lock_guard guard(FSection);
    FVersionListUrl = url;
}

void TVersionUpdateThread::SetOnTerminate(std::function<void(TVersionUpdateThread&)> handler)
{
    FOnTerminate = std::move(handler);
}

void TVersionUpdateThread::prResume()
{
    if (FThread.joinable())
        return;
    FThread = std::thread([this] {
        Execute();
        // The end handler runs on this object's thread; a queued call whose
        // object has gone is dropped.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (FOnTerminate)
                    FOnTerminate(*this);
            },
            Qt::QueuedConnection);
    });
}

void TVersionUpdateThread::prTerminate()
{
    FTerminated = true;
}

void TVersionUpdateThread::prWaitFor()
{
    if (FThread.joinable())
        FThread.join();
}

void TVersionUpdateThread::prPost(int msg, const QString& text) const
{
    if (FHandle == cNoHandle)
        return;
    if (msg == WM_UPDATE_FILENAME)
        fnPostMessage(FHandle, msg, 0, 0, fnMakePayload(text));
    else
        fnPostMessage(FHandle, msg);
}

void TVersionUpdateThread::Execute()
{
    if (gAccessToken.fnGet().trimmed().isEmpty()) {
        FUpdateFailed = ufList;
        FErrorMsg = QStringLiteral("로그인 후에 업데이트를 확인할 수 있습니다.");
        return;
    }
    const QString folder = fnUpdateFolderPath();
    if (!QDir().mkpath(folder)) {
        FUpdateFailed = ufList;
        prLog(llError, cExecuteTag, QStringLiteral("%1 폴더를 만들 수 없습니다.").arg(folder));
        return;
    }
    prCleanUpdateFiles();
    const QString bizRegNo = gBizRegNo.fnGet();
    if (!bizRegNo.isEmpty()) {
        QString error;
        if (!fnWriteVersionValues(gAppDir.fnGet() + cVersionFileName, {{cVersionUpdateSection, cVersionIdKey, bizRegNo}},
                                  error))
            prLog(llError, cExecuteTag, error);
    }
    if (!fnRequestVersionUpdateList()) {
        FUpdateFailed = ufList;
        return;
    }
    if (!fnCompare() || !fnCheckSet()) {
        if (FSetRefused)
            FUpdateFailed = ufList;
        return;
    }
    if (!fnDownloadFiles()) {
        FUpdateFailed = ufDownload;
        prCleanUpdateFiles();
        return;
    }
    if (FTerminated) {
        FUpdateFailed = ufDownload;
        prCleanUpdateFiles();
        return;
    }
    if (fnWriteUpdateSet()) {
        FNeedRerun = true;
    } else {
        FUpdateFailed = ufWrite;
        prCleanUpdateFiles();
    }
}

bool TVersionUpdateThread::fnRequestVersionUpdateList()
{
    prPost(WM_UPDATE_LISTREQUEST);
    const QString bizRegNo = gBizRegNo.fnGet();
    TJson body = TJson::object();
    if (!bizRegNo.isEmpty()) {
        body["biz_reg_no"] = fnJsonText(bizRegNo.left(10));
        body["sotid"] = fnJsonText(bizRegNo.mid(10, 4));
    }
    const TIniFile versions = TIniFile::fnLoad(gAppDir.fnGet() + cVersionFileName).value_or(TIniFile());
    body["device_uuid"] = fnJsonText(gDeviceUUID.fnGet());
    body["pca_ver"] = fnJsonText(gProductVersion.fnGet());
    body["ver_date"] = fnJsonText(
        versions.fnReadString(fnVersionSection(gExeFileName.fnGet()), cVersionFileDateKey, QString()));
    body["os_version"] = fnJsonText(QSysInfo::prettyProductName());
    body["fallback"] = "Y";
    QString reply;
    if (!fnSendJSonObject(VersionListUrl(), fnJsonToText(fnMakeEnvelope(QStringLiteral("LO04"), std::move(body))),
                          reply, FTerminated)) {
        prLog(llFailure, cListTag, QStringLiteral("업데이트 파일 버전 리스트 목록 요청을 실패했습니다."));
        return false;
    }
    return fnReadVersionList(reply);
}

bool TVersionUpdateThread::fnReadVersionList(const QString& replyText)
{
    TJson reply = TJson::parse(replyText.toStdString(), nullptr, false);
    if (reply.is_discarded() || !reply.is_object()) {
        prLog(llError, cListTag, QStringLiteral("응답 전문을 파싱하는 동안 오류가 발생했습니다."));
        return false;
    }
    const std::optional<TReplyHead> head = fnReadHead(reply, true);
    if (!head) {
        prLog(llError, cListTag, QStringLiteral("응답 헤더 정보를 구문 분석하는 동안 오류가 발생했습니다."));
        return false;
    }
    if (head->FResult != QLatin1String("SUCCESS") || head->FResultCode != QLatin1String("0000")) {
        FErrorMsg = head->FResultMsg;
        return false;
    }
    const auto bodyFailed = [this] {
        prLog(llError, cListTag, QStringLiteral("응답 본문 정보를 구문 분석하는 동안 오류가 발생했습니다."));
        FDBFileList.clear();
        return false;
    };
    const auto body = reply.find("body");
    if (body == reply.end() || !body->is_object())
        return bodyFailed();
    const std::optional<QString> url = fnMemberText(*body, "https_addr");
    const std::optional<QString> key = fnMemberText(*body, "file_enc_key");
    const std::optional<QString> setVersion = fnMemberText(*body, "pca_ver");
    const auto count = body->find("listTotalCnt");
    if (!url || !key || !setVersion || count == body->end() || !count->is_number())
        return bodyFailed();
    FUpdateUrl = fnNullToEmpty(*url);
    FUpdateDecryptKey = fnNullToEmpty(*key);
    FUpdateVer = fnNullToEmpty(*setVersion);
    prWriteLog(llNone, QStringLiteral("[FallbackUpdate] pca_ver = %1").arg(FUpdateVer));
    if (count->get<double>() == 0)
        return false;
    const auto list = body->find("list01");
    if (list == body->end() || !list->is_array())
        return bodyFailed();
    for (const TJson& element : *list) {
        TVersion version;
        const std::optional<QString> texts[] = {
            fnMemberText(element, "file_nm"), fnMemberText(element, "file_ver"),
            fnMemberText(element, "file_serv_path_nm"), fnMemberText(element, "file_stup_path_nm"),
            fnMemberText(element, "md5"), fnMemberText(element, "file_dt"), fnMemberText(element, "file_tm")};
        const auto size = element.is_object() ? element.find("file_size") : element.end();
        for (const std::optional<QString>& text : texts)
            if (!text)
                return bodyFailed();
        if (size == element.end() || !size->is_number())
            return bodyFailed();
        version.FileNm = fnNullToEmpty(*texts[0]);
        version.FileVer = fnNullToEmpty(*texts[1]);
        version.FileServPathNm = fnNullToEmpty(*texts[2]);
        version.FileStupPathNm = fnNullToEmpty(*texts[3]);
        version.MD5 = fnNullToEmpty(*texts[4]);
        version.FileDt = fnNullToEmpty(*texts[5]);
        version.FileTm = fnNullToEmpty(*texts[6]);
        version.FileSize = size->is_number_integer() ? size->get<int32_t>() : 0;
        version.Encrypted = version.FileNm.endsWith(cEncSuffix, Qt::CaseInsensitive);
        FDBFileList.append(version);
    }
    return true;
}

bool TVersionUpdateThread::fnCompare()
{
    prPost(WM_UPDATE_COMPARE);
    FDownLoadFileList.clear();
    const QString appDir = gAppDir.fnGet();
    const TIniFile versions = TIniFile::fnLoad(appDir + cVersionFileName).value_or(TIniFile());
    for (qsizetype index = 0; index < FDBFileList.size(); ++index) {
        const TVersion& version = FDBFileList[index];
        const QString serverDate = version.FileDt + version.FileTm;
        const QString serverVersion = version.FileVer.isEmpty() ? QString() : fnNormalizeVersion(version.FileVer);
        const QString name = fnLocalFileName(fnWithoutEnc(version.FileNm));
        const bool patcher = fnBaseName(name).compare(cPatcherExeName, Qt::CaseInsensitive) == 0;
        const QString folder = patcher ? cUpdateFolderName : version.FileStupPathNm;
        const QString relative = folder.isEmpty() ? name : folder + QLatin1Char('/') + name;
        QString target;
        // The patcher throws away a whole set that names one of its own
        // files, after the agent has ended: such a list is refused here,
        // whatever the entry's version, before anything is downloaded.
        if (!fnIsPlainFileName(name) || !fnJoinInside(appDir, relative, target) ||
            fnIsReservedUpdateTarget(appDir, target))
            return fnRefuseSet(relative);
        if (fnIsProgramName(name, cCheckerName) || FDownLoadFileList.contains(target))
            continue;
        if (!QFileInfo::exists(target)) {
            FDownLoadFileList.insert(target, index);
            prWriteLog(llNone, QStringLiteral("[FallbackUpdate] (파일없음) %1 파일을 업데이트 다운로드 대상에 포함합니다.").arg(target));
            continue;
        }
        const QString section = fnVersionSection(QFileInfo(target).fileName());
        const QString localVersionText = versions.fnReadString(section, cVersionFileVerKey, QString());
        const QString localVersion = localVersionText.isEmpty() ? QString() : fnNormalizeVersion(localVersionText);
        const QString localDate = versions.fnReadString(section, cVersionFileDateKey, QString());
        QString reason;
        if (!serverVersion.isEmpty() && serverVersion != localVersion)
            reason = QStringLiteral("[FallbackUpdate] (파일버전) %1 파일을 업데이트 다운로드 대상에 포함합니다.");
        else if (!serverVersion.isEmpty() && serverDate != localDate)
            reason = QStringLiteral("[FallbackUpdate]> (파일일자) %1 파일을 업데이트 다운로드 대상에 포함합니다.");
        else if (serverVersion.isEmpty() && serverDate != localDate)
            reason = QStringLiteral("[FallbackUpdate] (파일일자) %1 파일을 업데이트 다운로드 대상에 포함합니다.");
        if (!reason.isEmpty()) {
            FDownLoadFileList.insert(target, index);
            prWriteLog(llNone, reason.arg(target));
        }
    }
    prWriteLog(llNone, QStringLiteral("[FallbackUpdate] 업데이트 다운로드 대상 파일수 : %1").arg(FDownLoadFileList.size()));
    if (FDownLoadFileList.isEmpty()) {
        QString error;
        if (!fnWriteVersionValues(appDir + cVersionFileName, {{cVersionUpdateSection, cVersionProductKey, FUpdateVer}},
                                  error))
            prLog(llError, cExecuteTag, error);
        return false;
    }
    return true;
}

bool TVersionUpdateThread::fnRefuseSet(const QString& why)
{
    prLog(llError, cExecuteTag, QStringLiteral("업데이트 목록이 올바르지 않습니다. (%1)").arg(why));
    FErrorMsg = QStringLiteral("업데이트 목록이 올바르지 않습니다.");
    FSetRefused = true;
    FDownLoadFileList.clear();
    return false;
}

bool TVersionUpdateThread::fnCheckSet()
{
    if (!FUpdateUrl.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        return fnRefuseSet(QStringLiteral("https_addr"));
    if (!fnIsPlainFileName(FUpdateVer))
        return fnRefuseSet(QStringLiteral("pca_ver"));
    // Deciphered files lie side by side in the update folder: their names
    // must differ from each other and from what the set itself holds there.
    QSet<QString> flatNames{cVersionFileName.toLower(), cUpdateFileListName.toLower(), FUpdateVer.toLower()};
    for (auto entry = FDownLoadFileList.cbegin(); entry != FDownLoadFileList.cend(); ++entry) {
        const TVersion& version = FDBFileList[entry.value()];
        QString folder;
        if (!version.FileStupPathNm.isEmpty() &&
            !fnJoinInside(fnUpdateFolderPath() + FUpdateVer + QLatin1Char('/'), version.FileStupPathNm, folder))
            return fnRefuseSet(version.FileStupPathNm);
        if (!version.Encrypted)
            continue;
        const QString flat = QFileInfo(entry.key()).fileName().toLower();
        const bool patcher = fnBaseName(flat).compare(cPatcherExeName, Qt::CaseInsensitive) == 0;
        if (flatNames.contains(flat) && !patcher)
            return fnRefuseSet(flat);
        flatNames.insert(flat);
    }
    return true;
}

bool TVersionUpdateThread::fnDownloadFiles()
{
    prPost(WM_UPDATE_DOWNLOAD);
    for (auto entry = FDownLoadFileList.cbegin(); entry != FDownLoadFileList.cend(); ++entry) {
        if (FTerminated) {
            FErrorMsg = QStringLiteral("업데이트 확인을 취소했습니다.");
            return false;
        }
        TVersion& version = FDBFileList[entry.value()];
        if (!fnDownloadFile(version, entry.key())) {
            prLog(llFailure, cDownloadTag, QStringLiteral("%1 파일 다운로드 중 오류가 발생했습니다.").arg(entry.key()));
            if (FTerminated)
                FErrorMsg = QStringLiteral("업데이트 확인을 취소했습니다.");
            return false;
        }
        const QString exeName = gExeFileName.fnGet();
        if (fnIsProgramName(QFileInfo(entry.key()).fileName(), exeName)) {
            FIsAgentUpdate = true;
            prWriteLog(llNotice, fnLogText(cDownloadTag, QStringLiteral("%1 파일이 다운로드 목록에 포함되어 있습니다.").arg(exeName)));
        }
    }
    return true;
}

qsizetype TVersionUpdateThread::fnDownloadCap(int32_t listedSize)
{
    if (listedSize <= 0)
        return cDownloadCeilingBytes;
    return std::min(static_cast<qsizetype>(listedSize) + cDownloadSlackBytes, cDownloadCeilingBytes);
}

bool TVersionUpdateThread::fnDownloadFile(TVersion& version, const QString& targetPath)
{
    prPost(WM_UPDATE_FILENAME, version.FileNm);
    const QString address = FUpdateUrl + version.FileServPathNm + version.FileNm;
    THttpRequest request;
    request.FUrl = address;
    request.FHeaders = {QByteArrayLiteral("Accept-Charset: utf-8"), QByteArrayLiteral("Cache-Control: no-cache"),
                        "Authorization:Bearer " + gAccessToken.fnGet().toUtf8()};
    request.FReadTimeoutMs = FDownloadReadTimeoutMs;
    request.FMaxBodyBytes = fnDownloadCap(version.FileSize);
    request.FCaFile = gHttpsCaFile.fnGet();
    request.FAbort = &FTerminated;
    const THttpResult result = fnHttpGet(request);
    if (!result.FOk) {
        prLog(llError, cDownloadTag, QStringLiteral("%1, %2, %3").arg(fnHttpErrorKindName(result.FErrorKind), result.FError, address));
        return false;
    }
    const QString name = QFileInfo(targetPath).fileName();
    const QString setFolder = fnUpdateFolderPath() + FUpdateVer + QLatin1Char('/');
    QString folder = setFolder;
    if (!version.FileStupPathNm.isEmpty()) {
        if (!fnJoinInside(setFolder, version.FileStupPathNm, folder))
            return false;
        folder += QLatin1Char('/');
    }
    const QString savePath = folder + name + (version.Encrypted ? cEncSuffix : QString());
    if (!QDir().mkpath(QFileInfo(savePath).absolutePath()) || !fnWriteWholeFile(savePath, result.FBody)) {
        prLog(llFailure, cDownloadTag, QStringLiteral("%1 파일 다운로드를 실패했습니다!").arg(savePath));
        return false;
    }
    const QString digest = QString::fromLatin1(QCryptographicHash::hash(result.FBody, QCryptographicHash::Md5).toHex().toUpper());
    if (digest != version.MD5) {
        prLog(llError, cDownloadTag,
              QStringLiteral("다운로드 받은 파일의 해시값과 원본 해시값이 다릅니다. (원본 해시 : %1, 다운로드 해시 : %2)").arg(version.MD5, digest));
        QFile::remove(savePath);
        return false;
    }
    if (version.Encrypted) {
        const QByteArray plain = TCipher(FUpdateDecryptKey).fnDecrypt(result.FBody);
        const QString readyPath = fnUpdateFolderPath() + name;
        QFile::remove(savePath);
        if (plain.isEmpty() || !fnWriteWholeFile(readyPath, plain)) {
            prLog(llError, cDownloadTag, QStringLiteral("%1 파일을 복호화할 수 없습니다.").arg(savePath));
            return false;
        }
        version.DecFileNm = readyPath;
    } else {
        version.DecFileNm = savePath;
    }
    // A file takes the rights of the one it replaces, and our programs
    // (names without an extension) stay runnable.
    if (QFileInfo::exists(targetPath))
        QFile::setPermissions(version.DecFileNm, QFile::permissions(targetPath));
    else if (!name.contains(QLatin1Char('.')))
        QFile::setPermissions(version.DecFileNm, QFile::permissions(version.DecFileNm) | QFile::ExeOwner);
    return true;
}

bool TVersionUpdateThread::fnWriteUpdateSet()
{
    const QString appDir = gAppDir.fnGet();
    const QString folder = fnUpdateFolderPath();
    QList<TVersionValue> values{{cVersionUpdateSection, cVersionProductKey, FUpdateVer}};
    QStringList lines;
    int32_t failed = 0;
    for (auto entry = FDownLoadFileList.cbegin(); entry != FDownLoadFileList.cend(); ++entry) {
        const TVersion& version = FDBFileList[entry.value()];
        const QString source = fnRelativeTo(appDir, version.DecFileNm);
        const QString target = fnRelativeTo(appDir, entry.key());
        if (source.isEmpty() || target.isEmpty()) {
            ++failed;
            continue;
        }
        const QString section = fnVersionSection(QFileInfo(entry.key()).fileName());
        values.append({section, cVersionFileVerKey, version.FileVer});
        values.append({section, cVersionFileDateKey, version.FileDt + version.FileTm});
        lines.append(source + QLatin1Char('=') + target);
    }
    QString error;
    if (!fnWriteVersionValues(folder + cVersionFileName, values, error)) {
        prLog(llError, cExecuteTag, error);
        return false;
    }
    const QByteArray text = lines.isEmpty() ? QByteArray() : (lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8();
    if (!fnWriteWholeFile(folder + cUpdateFileListName, text)) {
        prLog(llError, cExecuteTag, QStringLiteral("%1 파일을 저장할 수 없습니다.").arg(cUpdateFileListName));
        return false;
    }
    return failed == 0;
}
