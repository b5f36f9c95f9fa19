#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class TTicketStore;

// What a sweep of kill points and I/O faults found.
struct TCrashTally
{
    int FChosen = 0;
    int FRandom = 0;
    int FFaults = 0;
    int FLost = 0;            // a recorded use or cancel missing after recovery
    int FDoubled = 0;         // a recorded use accepted a second time
    int FUnusable = 0;        // recovery refused; the reason is in FReports
    int FFaultSuccess = 0;    // a call reported success although its step failed
    int FPendingLeft = 0;     // the pending file still held entries after recovery
    int FLeftovers = 0;       // second names, temporaries or restore candidates left after recovery
    QStringList FReports;     // one line per finding, naming the run
};

// Runs the workload child of the crash harness and checks each run after it.
class TCrashHarness
{
public:
    // The child program and a folder that receives one sub-folder per run;
    // the workload is the child's task: "work" drives the recovery layer,
    // "rows" the database routines of the agent, "cancel" their same-day
    // cancels, "download" a long downloaded list stored in parts, "publish"
    // a list stored with a full journal while a second thread scans.
    TCrashHarness(const QString& childProgram, const QString& rootFolder,
                  const QString& workload = QStringLiteral("work"));

    // Every hook point of an undisturbed workload, as "<n> <step> [phase]".
    QStringList fnCountPoints();
    // The workload dies at the point; a second child recovers and dies at
    // recoveryPoint (0 for none); then recovery runs here and the checks.
    void prRunKill(long point, long recoveryPoint, TCrashTally& tally);
    // The point fails with the errno and the workload goes on.
    void prRunFault(long point, int error, TCrashTally& tally);
    // The workload is killed after a delay drawn from the seed.
    void prRunRandom(unsigned seed, int maxDelayMs, TCrashTally& tally);

private:
    QString fnNewFolder(const QString& label);
    QByteArray fnRunChild(const QStringList& arguments, int killAfterMs);
    void prRecoverAndCheck(const QString& folder, const QByteArray& output, const QString& label,
                           TCrashTally& tally);
    // A cancelled ticket is unused and takes exactly one more use.
    void prCheckCancelled(TTicketStore& store, const QString& ticket, const QString& label, TCrashTally& tally);

    const QString FChild;
    const QString FRoot;
    const QString FWorkload;
    int FRuns = 0;
};

// The errno a fault run fails the counted point with: a full disk at a
// write, EIO at a flush of a file or a folder and at a rename; 0 for a
// point that is no I/O step (a phase, a truncation).
int fnFaultErrno(const QString& point);

// "kill points (chosen, random), I/O faults, lost, doubled, unusable, leftovers" as one line.
QString fnCrashFigure(const TCrashTally& tally);
