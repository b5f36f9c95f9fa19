/*
 * Drives the crash child program through a workload and judges the folder each run leaves behind.
 * Every run gets a fresh numbered sub-folder. The child is started with that folder, the workload
 * and a mode (count, kill, fail or run), and its standard output is kept. After the child ends or
 * is killed, the same folder is opened here through a ticket store, whose preparation runs
 * recovery. The child's output lines then decide what each ticket must look like: used exactly
 * once, or unused and takeable exactly once more. Each finding bumps a counter in the caller's
 * tally and adds one report line naming the run.
 */
#include "CrashHarness.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include <QDir>
#include <QProcess>

#include "TicketStore.h"

namespace {

// Bounds both the wait for the child to start and the wait for it to finish; the output read
// afterwards is whatever the child had printed by then.
constexpr int cChildDeadlineMs = 120000;

// What the workload last said of a ticket: used, cancelled, or a cancel or
// a use cut short, which may have been made or not.
enum TTicketFate { tfUsed, tfUnsure, tfCancelled };

// The tickets in the order the workload first named them, each with its last word.
std::vector<std::pair<QString, TTicketFate>> fnFates(const QByteArray& output)
{
    // Each prefix ends in a space, so "cancelling " and "cancelled " never match each other's
    // lines. A ticket is unsure while its cancel is under way and when a scan after a cancel is
    // about to write, because the child may die between the announcement and the outcome.
    static const std::pair<const char*, TTicketFate> cWords[] = {
        {"recorded ", tfUsed}, {"cancelling ", tfUnsure}, {"using ", tfUnsure}, {"cancelled ", tfCancelled}};
    std::vector<std::pair<QString, TTicketFate>> fates;
    // Later lines overwrite earlier ones, so the last word wins: "recorded T1", "cancelling T1",
    // "cancelled T1" leaves T1 cancelled, while a run killed right after "cancelling T1" leaves it
    // unsure.
    for (const QByteArray& line : output.split('\n')) {
        for (const auto& [word, fate] : cWords) {
            if (!line.startsWith(word))
                continue;
            const QString ticket = QString::fromUtf8(line.mid(static_cast<qsizetype>(std::strlen(word))));
            // The linear search keeps the order in which tickets were first named, and the checks
            // walk the tickets in that order.
            const auto known = std::find_if(fates.begin(), fates.end(),
                                            [&ticket](const auto& each) { return each.first == ticket; });
            if (known == fates.end())
                fates.emplace_back(ticket, fate);
            else
                known->second = fate;
        }
    }
    return fates;
}

}  // namespace

TCrashHarness::TCrashHarness(const QString& childProgram, const QString& rootFolder, const QString& workload)
    : FChild(childProgram), FRoot(rootFolder), FWorkload(workload)
{
}

QString TCrashHarness::fnNewFolder(const QString& label)
{
    // The counter keeps names distinct within one harness object; for example, its third run, a
    // kill at point 12, gets the folder run-3-kill-12.
    const QString folder = FRoot + QStringLiteral("/run-") + QString::number(++FRuns) + QLatin1Char('-') + label;
    QDir().mkpath(folder);
    return folder;
}

QByteArray TCrashHarness::fnRunChild(const QStringList& arguments, int killAfterMs)
{
    QProcess child;
    child.setProgram(FChild);
    child.setArguments(arguments);
    // Only standard output is captured, so the child's diagnostics on standard error never mix
    // into the parsed lines.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start();
    if (!child.waitForStarted(cChildDeadlineMs))
        return {};
    // A negative delay means no kill of its own, leaving only the overall deadline. A delay of
    // zero or more kills a child still running after that many milliseconds, giving it no chance
    // to finish its step.
    if (killAfterMs >= 0 && !child.waitForFinished(killAfterMs))
        child.kill();
    child.waitForFinished(cChildDeadlineMs);
    return child.readAllStandardOutput();
}

QStringList TCrashHarness::fnCountPoints()
{
    const QString folder = fnNewFolder(QStringLiteral("count"));
    QStringList points;
    // Count mode prints one "point " line per hook call; stripping the six-character prefix turns
    // "point 7 phase x @publish" into "7 phase x @publish".
    for (const QByteArray& line : fnRunChild({folder, FWorkload, QStringLiteral("count")}, -1).split('\n')) {
        if (line.startsWith("point "))
            points.append(QString::fromUtf8(line.mid(6)).trimmed());
    }
    return points;
}

void TCrashHarness::prRunKill(long point, long recoveryPoint, TCrashTally& tally)
{
    const QString label = QStringLiteral("kill-") + QString::number(point);
    const QString folder = fnNewFolder(label);
    const QByteArray output =
        fnRunChild({folder, FWorkload, QStringLiteral("kill"), QString::number(point)}, -1);
    // A second child runs the recover task in kill mode and dies at that hook point of its own
    // recovery. The final recovery below then has to cope with a crash inside a recovery.
    if (recoveryPoint > 0)
        fnRunChild({folder, QStringLiteral("recover"), QStringLiteral("kill"), QString::number(recoveryPoint)}, -1);
    // Counted as a chosen kill even when the point lies past the workload's last hook call and the
    // child simply runs to its end.
    ++tally.FChosen;
    prRecoverAndCheck(folder, output, label, tally);
}

void TCrashHarness::prRunFault(long point, int error, TCrashTally& tally)
{
    const QString label = QStringLiteral("fault-") + QString::number(point) + QLatin1Char('-') + QString::number(error);
    const QString folder = fnNewFolder(label);
    const QByteArray output = fnRunChild(
        {folder, FWorkload, QStringLiteral("fail"), QString::number(point), QString::number(error)}, -1);
    ++tally.FFaults;
    // Fourteen is the length of "fault-success ", so the report keeps just the call's name.
    for (const QByteArray& line : output.split('\n')) {
        if (line.startsWith("fault-success ")) {
            ++tally.FFaultSuccess;
            tally.FReports.append(label + QStringLiteral(": a failed step reported success in ") +
                                  QString::fromUtf8(line.mid(14)));
        }
    }
    prRecoverAndCheck(folder, output, label, tally);
}

void TCrashHarness::prRunRandom(unsigned seed, int maxDelayMs, TCrashTally& tally)
{
    std::mt19937 random(seed);
    // The delay is uniform over 0 to maxDelayMs inclusive; the same seed always gives the same
    // delay, though where the child stands at that moment can differ.
    const int delay = std::uniform_int_distribution<int>(0, maxDelayMs)(random);
    const QString label = QStringLiteral("random-") + QString::number(seed);
    const QString folder = fnNewFolder(label);
    const QByteArray output = fnRunChild({folder, FWorkload, QStringLiteral("run")}, delay);
    ++tally.FRandom;
    prRecoverAndCheck(folder, output, label, tally);
}

void TCrashHarness::prRecoverAndCheck(const QString& folder, const QByteArray& output, const QString& label,
                                      TCrashTally& tally)
{
    TTicketStore store(folder);
    // If this final recovery fails, no ticket check makes sense, so only the reason and the
    // recovery's warning text are reported.
    const TRecoveryResult prepared = store.fnPrepare();
    if (!prepared) {
        ++tally.FUnusable;
        tally.FReports.append(label + QStringLiteral(": unusable: ") + prepared.fnMessage() +
                              QStringLiteral(" / ") + store.fnRecovery().WarningText());
        return;
    }
    // Second names and temporaries of cut-short writes, and the candidates
    // and their backups of restores and empty installs.
    const QStringList left = QDir(folder).entryList({QStringLiteral("*.link"), QStringLiteral("*.recovery*.tmp"),
                                                     QStringLiteral("*.restore-*"), QStringLiteral("*.reset-*")},
                                                    QDir::Files | QDir::Hidden);
    if (!left.isEmpty()) {
        ++tally.FLeftovers;
        tally.FReports.append(label + QStringLiteral(": left after recovery: ") + left.join(QStringLiteral(", ")));
    }
    nlohmann::ordered_json pending;
    // Both lists must be empty; a missing "cancels" member counts as empty.
    if (!store.fnRecovery().LoadPendingStrict(pending) || !pending.at("entries").empty() ||
        !pending.value("cancels", nlohmann::ordered_json::array()).empty()) {
        ++tally.FPendingLeft;
        tally.FReports.append(label + QStringLiteral(": pending uses or cancels left after recovery"));
    }
    for (const auto& [ticket, fate] : fnFates(output)) {
        // A cancel or a use cut short may have been made or not, but never half.
        if (fate == tfCancelled || (fate == tfUnsure && store.fnUseCount(ticket) == 0)) {
            prCheckCancelled(store, ticket, label, tally);
            continue;
        }
        // A ticket last reported as used needs exactly one row with use_yn set to 1; zero or more
        // than one both count as lost here.
        if (store.fnUseCount(ticket) != 1) {
            ++tally.FLost;
            tally.FReports.append(label + QStringLiteral(": lost ") + ticket);
        }
        QString menuId;
        bool used = false;
        const bool answered = static_cast<bool>(
            store.fnRecovery().FindBackupUsed({QStringLiteral("1234567890"), QStringLiteral("0001"), ticket}, menuId,
                                              used));
        // A fresh use must be refused and the backup must answer that the ticket is used; if any
        // of the three fails, the ticket counts as doubled.
        if (store.fnUse(ticket) || !answered || !used) {
            ++tally.FDoubled;
            tally.FReports.append(label + QStringLiteral(": accepted again ") + ticket);
        }
    }
}

void TCrashHarness::prCheckCancelled(TTicketStore& store, const QString& ticket, const QString& label,
                                     TCrashTally& tally)
{
    // A cancelled ticket, or an unsure one that has no use, must have no row marked used.
    if (store.fnUseCount(ticket) != 0) {
        ++tally.FLost;
        tally.FReports.append(label + QStringLiteral(": cancel lost ") + ticket);
        return;
    }
    bool taken = false;
    // The first retake must succeed; it flips the row back to used, or inserts one if the ticket
    // has no row.
    if (!store.fnUseAgain(ticket, taken) || !taken) {
        ++tally.FLost;
        tally.FReports.append(label + QStringLiteral(": cancelled ticket refused ") + ticket);
        return;
    }
    QString menuId;
    bool used = false;
    const bool answered = static_cast<bool>(
        store.fnRecovery().FindBackupUsed({QStringLiteral("1234567890"), QStringLiteral("0001"), ticket}, menuId, used));
    // The second retake must change nothing: the row is now used, so the update's unused-only
    // condition matches zero rows and taken stays false.
    if (!store.fnUseAgain(ticket, taken) || taken || !answered || !used) {
        ++tally.FDoubled;
        tally.FReports.append(label + QStringLiteral(": accepted again after its cancel ") + ticket);
    }
}

// The appended space lets a point that ends in its step match, e.g. "5 write" becomes "5 write "
// and matches " write ". "5 folder-fsync" does not match " fsync " because a hyphen, not a space,
// precedes fsync there.
int fnFaultErrno(const QString& point)
{
    static const std::pair<const char*, int> cKinds[] = {
        {" write ", ENOSPC}, {" fsync ", EIO}, {" rename ", EIO}, {" folder-fsync ", EIO}};
    const QString text = point + QLatin1Char(' ');
    for (const auto& [kind, error] : cKinds) {
        if (text.contains(QLatin1String(kind)))
            return error;
    }
    return 0;
}

// The fault-success and pending-left counts are not part of this line; they reach the caller
// through the tally and its reports.
QString fnCrashFigure(const TCrashTally& tally)
{
    return QStringLiteral("kill points %1 (chosen %2, random %3), I/O faults %4, lost %5, doubled %6, unusable %7, "
                          "leftovers %8")
        .arg(tally.FChosen + tally.FRandom)
        .arg(tally.FChosen)
        .arg(tally.FRandom)
        .arg(tally.FFaults)
        .arg(tally.FLost)
        .arg(tally.FDoubled)
        .arg(tally.FUnusable)
        .arg(tally.FLeftovers);
}
