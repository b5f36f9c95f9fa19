#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include "Agent/Common/uTypeDef.h"
#include "Platform/Messages.h"

// The agent's own update when the outside downloader cannot run: asks the
// service for its file list ("LO04"), compares it with the version file,
// downloads every file that differs into the update folder "_updatefiles",
// checks each download's MD5, deciphers "_enc" files, and writes the update
// set (the folder's "version.ini" and "updatefiles.lst") for the patcher.
//
// Every name and folder the service lists must stay inside the program
// folder (the patcher's inside the update folder), and the download address
// must be HTTPS: otherwise the whole set is refused before anything is
// written. A download that stalls ends after the read time-out, one that runs
// past its listed size ends there (fnDownloadCap), and a stop request ends
// one in flight.
class TVersionUpdateThread final : public QObject
{
    Q_OBJECT
public:
    // Failure codes of UpdateFailed.
    enum TFailure : int32_t { ufNone = 0, ufList = 1, ufDownload = 2, ufWrite = 3 };

    static constexpr int32_t cDownloadReadTimeoutMs = 30000;
    // A download is held whole in memory, so none may run past the ceiling.
    static constexpr qsizetype cDownloadCeilingBytes = 256 * 1024 * 1024;
    // Room over a file's listed size: a list may count an enciphered file's
    // plain bytes, and a refused update costs more than a few kB held.
    static constexpr qsizetype cDownloadSlackBytes = 64 * 1024;

    // The most a file's download may bring: its listed size and the slack,
    // at most the ceiling; the ceiling when the list gives no size.
    static qsizetype fnDownloadCap(int32_t listedSize);

    // Progress messages go to the window when one is given.
    explicit TVersionUpdateThread(THandle progressWindow = cNoHandle, QObject* parent = nullptr);
    // Stops and joins the worker.
    ~TVersionUpdateThread() override;
    TVersionUpdateThread(const TVersionUpdateThread&) = delete;
    TVersionUpdateThread& operator=(const TVersionUpdateThread&) = delete;

    QString VersionListUrl() const;
    void SetVersionListUrl(const QString& url);
    // Runs on the creator's thread when the work has ended; dropped when
    // this object has gone first.
    void SetOnTerminate(std::function<void(TVersionUpdateThread&)> handler);
    // Longest silence of a download once connected (tests shorten it).
    void SetDownloadReadTimeoutMs(int32_t value) { FDownloadReadTimeoutMs = value; }

    // Starts the work; once only.
    void prResume();
    // Asks the work to stop: a download in flight ends, no further file starts.
    void prTerminate();
    // Waits for the worker to end.
    void prWaitFor();
    bool fnTerminated() const { return FTerminated; }

    // Valid once the end handler runs.
    int32_t UpdateFailed() const { return FUpdateFailed; }
    bool NeedRerun() const { return FNeedRerun; }
    QString ErrorMsg() const { return FErrorMsg; }
    bool IsAgentUpdate() const { return FIsAgentUpdate; }

private:
    void Execute();
    bool fnRequestVersionUpdateList();
    bool fnReadVersionList(const QString& replyText);
    bool fnCompare();
    // Names, folders and the address of the set; false (the set refused) when
    // one would leave its folder or the download is not HTTPS.
    bool fnCheckSet();
    bool fnRefuseSet(const QString& why);
    bool fnDownloadFiles();
    bool fnDownloadFile(TVersion& version, const QString& targetPath);
    bool fnWriteUpdateSet();
    void prPost(int msg, const QString& text = QString()) const;

    THandle FHandle;
    QList<TVersion> FDBFileList;
    // Full local target path to the index of its entry in FDBFileList.
    QMap<QString, qsizetype> FDownLoadFileList;
    QString FUpdateVer;
    QString FUpdateUrl;
    QString FUpdateDecryptKey;
    int32_t FUpdateFailed = ufNone;
    bool FNeedRerun = false;
    QString FErrorMsg;
    bool FIsAgentUpdate = false;
    bool FSetRefused = false;
    mutable std::mutex FSection;
    QString FVersionListUrl;
    std::function<void(TVersionUpdateThread&)> FOnTerminate;
    int32_t FDownloadReadTimeoutMs = cDownloadReadTimeoutMs;
    // Set by prTerminate; also the abort flag of the request in flight.
    std::atomic<bool> FTerminated = false;
    std::thread FThread;
};

// The update that runs, when one runs; set and cleared on the main thread.
extern TVersionUpdateThread* gVersionUpdateThread;

// The update folder below the program folder, with a trailing "/".
QString fnUpdateFolderPath();
