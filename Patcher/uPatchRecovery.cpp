#include "Patcher/uPatchRecovery.h"

#include "Agent/Common/uLog.h"
#include "Agent/Common/uPatcherLink.h"
#include "Patcher/uPatchJournal.h"
#include "Platform/NamedMutex.h"
#include "Platform/RuntimeFolder.h"

namespace {

const QString cMutexName = QStringLiteral("QXPATCHER_RENEWAL_EXE");

}  // namespace

QString fnPatcherMutexName(const QStringList& arguments)
{
    if (arguments.size() <= paExeName)
        return cMutexName;
    return fnPatcherMutexNameFor(arguments[paExeName]);
}

QString fnPatcherMutexNameFor(const QString& exeName)
{
    // The patcher guards one program folder's files: patchers of two
    // installations never wait for each other.
    return fnInstallationName(cMutexName + QLatin1Char('_') +
                              QString(exeName).toUpper().replace(QLatin1Char('.'), QLatin1Char('_')));
}

bool fnRecoverUpdateBeforeStart(const QString& appDir, const QString& exeName,
                                void (*log)(uint8_t level, const QString& text))
{
    if (!fnPatchJournalLeftovers(appDir))
        return true;
    // The patcher's worker moves files under the journal while its patcher
    // holds the mutex; undoing them meanwhile would mix two sets.
    TNamedMutex patcher(fnPatcherMutexNameFor(exeName));
    if (patcher.fnCreate() != TNamedMutex::nmCreated) {
        log(llWarning, QStringLiteral("업데이트 중인 패처가 있어 복구를 패처에 맡깁니다."));
        return false;
    }
    if (fnRecoverPatchJournal(appDir, log))
        return true;
    log(llError, QStringLiteral("업데이트 복구를 마치지 못해 복구 정보를 남겨 둡니다."));
    return false;
}
