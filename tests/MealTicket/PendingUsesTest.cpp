/*
 * Tests the file of pending meal-ticket uses and cancels kept beside the ticket database under the
 * suffix .pending-uses.json, together with the recovery object's backup look-ups. The file is
 * written as an envelope carrying a digest, and entries are checked before they are written. A
 * file that fails its digest is salvaged entry by entry, with the original moved under the
 * .quarantine folder. Preparing the store replays uses and cancels into the database and empties
 * the file. FindBackupUsed answers from the backup and its journal, even while the store cannot be
 * used. Tests call Stop before preparing again.
 */
#include <cerrno>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include "Agent/MealTicket/uRecoveryJson.h"
#include "RecoveryTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using ordered_json = nlohmann::ordered_json;

// This is the key of the entry that fnTestPendingEntry builds for T1, and the tests look T1 up by
// this registration number and shop.
const TPendingKey cKeyOf1{QStringLiteral("1234567890"), QStringLiteral("0001"), QStringLiteral("T1")};

void prWriteFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // An ASSERT here ends only this helper, not the calling test.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// A store whose object exists and is prepared, the database closed.
class PendingUsesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const TRecoveryResult prepared = FStore.fnPrepare();
        ASSERT_TRUE(prepared) << prepared.fnMessage().toStdString();
    }
    TSQLiteRecovery& fnRecovery() { return FStore.fnRecovery(); }
    // The pending file's path, for example QXMTChecker.db3_1.pending-uses.json beside a database
    // named QXMTChecker.db3_1.
    QString fnPending() const { return FStore.fnDatabase() + QStringLiteral(".pending-uses.json"); }
    size_t fnPendingCount()
    {
        ordered_json payload;
        // The strict load must succeed. A payload without an entries member makes at() throw.
        EXPECT_TRUE(fnRecovery().LoadPendingStrict(payload));
        return payload.at("entries").size();
    }
    QStringList fnQuarantinedPending() const
    {
        QStringList found;
        // Quarantined copies keep the pending file's name in a subfolder of .quarantine, so the
        // search goes through every level.
        QDirIterator files(FStore.fnDatabase() + QStringLiteral(".quarantine"), QDir::Files,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            if (QFileInfo(path).fileName() == QLatin1String("QXMTChecker.db3_1.pending-uses.json"))
                found.append(path);
        }
        return found;
    }
    // Writes the file as an envelope whose digest may be wrong.
    void prWritePending(const QString& payload, bool rightDigest)
    {
        const QString digest = rightDigest ? fnRecoveryDigest(payload) : QString(64, QLatin1Char('0'));
        prWriteFile(fnPending(), fnRecoveryEnvelope(payload, digest).toUtf8());
    }

    TTestDir FDir;
    TTicketStore FStore{FDir.fnPath()};
};

}  // namespace

TEST_F(PendingUsesTest, RecordingATicketTwiceKeepsOneEntry)
{
    bool recorded = false;
    // The first record writes the entry and reports recorded. Recording the same ticket again
    // still succeeds but writes nothing.
    ASSERT_TRUE(fnRecovery().RecordPendingUse(fnTestPendingEntry(QStringLiteral("T1")), recorded));
    EXPECT_TRUE(recorded);
    ASSERT_TRUE(fnRecovery().RecordPendingUse(fnTestPendingEntry(QStringLiteral("T1")), recorded));
    EXPECT_FALSE(recorded);
    EXPECT_EQ(fnPendingCount(), 1u);
    QString menuId;
    bool found = false;
    // The look-up by registration number, shop and ticket returns the menu held by the kept entry.
    ASSERT_TRUE(fnRecovery().FindPendingUse(cKeyOf1, menuId, found));
    EXPECT_TRUE(found);
    EXPECT_EQ(menuId, QStringLiteral("M1"));
}

struct TRefusedEntry
{
    const char* FName;
    const char* FMember;
    ordered_json FValue;
    const char* FMessage;
};

void PrintTo(const TRefusedEntry& row, std::ostream* out)
{
    *out << row.FName;
}

class RefusedEntryTest : public PendingUsesTest, public ::testing::WithParamInterface<TRefusedEntry>
{
};

TEST_P(RefusedEntryTest, IsNotWritten)
{
    ordered_json entry = fnTestPendingEntry(QStringLiteral("T1"));
    // A discarded value marks a member to be removed instead of set.
    if (GetParam().FValue.is_discarded())
        entry.erase(GetParam().FMember);
    else
        entry[GetParam().FMember] = GetParam().FValue;
    bool recorded = true;
    const TRecoveryResult result = fnRecovery().RecordPendingUse(entry, recorded);
    EXPECT_FALSE(result);
    EXPECT_FALSE(recorded);
    EXPECT_EQ(result.fnMessage(), QString::fromUtf8(GetParam().FMessage));
    // A refused entry never creates the file.
    EXPECT_FALSE(QFileInfo::exists(fnPending()));
}

// menu_amt must be a JSON string: 6500 as a number fails the field check, while a string
// containing a comma fails the amount check.
INSTANTIATE_TEST_SUITE_P(
    Rules, RefusedEntryTest,
    ::testing::Values(TRefusedEntry{"ScanFlagTwo", "scandata_yn", "2", "Invalid pending meal-ticket flags"},
                      TRefusedEntry{"ProcFlagEmpty", "proc_yn", "", "Invalid pending meal-ticket flags"},
                      TRefusedEntry{"EmptyUseTime", "use_tm", "", "Incomplete pending meal-ticket"},
                      TRefusedEntry{"EmptyTicket", "meal_tckt_no", "", "Incomplete pending meal-ticket"},
                      TRefusedEntry{"AmountWithComma", "menu_amt", "6,500", "Invalid pending meal-ticket amount"},
                      TRefusedEntry{"AmountAsNumber", "menu_amt", 6500, "Invalid recovery field: menu_amt"},
                      TRefusedEntry{"MissingResultMessage", "result_message", ordered_json(ordered_json::value_t::discarded),
                                    "Invalid recovery field: result_message"}),
    [](const ::testing::TestParamInfo<TRefusedEntry>& info) { return info.param.FName; });

TEST_F(PendingUsesTest, ADamagedFileIsSalvagedFirstOccurrenceWinning)
{
    ordered_json first = fnTestPendingEntry(QStringLiteral("T1"));
    ordered_json copy = fnTestPendingEntry(QStringLiteral("T1"));
    copy["menu_id"] = "M2";
    ordered_json broken = fnTestPendingEntry(QStringLiteral("T3"));
    broken["proc_yn"] = "7";
    // Of the five elements, the second repeats T1 with another menu, the third has proc_yn 7, and
    // the last is not an object. With a wrong digest, the salvage keeps the first T1 (M1) and T2.
    const ordered_json payload{{"format", 1},
                               {"entries", {first, copy, broken, fnTestPendingEntry(QStringLiteral("T2")), 5}}};
    prWritePending(QString::fromStdString(payload.dump()), false);
    // Kept for comparison with the quarantined copy, which must hold exactly these bytes.
    const QByteArray damaged = fnReadFile(fnPending());

    QString menuId;
    bool found = false;
    // The look-up loads the damaged file, and the earlier T1 wins over its copy, so M1 is
    // returned.
    ASSERT_TRUE(fnRecovery().FindPendingUse(cKeyOf1, menuId, found));
    EXPECT_TRUE(found);
    EXPECT_EQ(menuId, QStringLiteral("M1"));
    EXPECT_EQ(fnPendingCount(), 2u);
    // The warning names the two salvaged entries.
    EXPECT_EQ(fnRecovery().WarningText(),
              QStringLiteral("대기 중이던 식권 사용 기록 파일이 손상되어 읽을 수 있는 2건을 살리고 원본은 격리했습니다."));
    const QStringList quarantined = fnQuarantinedPending();
    ASSERT_EQ(quarantined.size(), 1);
    EXPECT_EQ(fnReadFile(quarantined.first()), damaged);
}

TEST_F(PendingUsesTest, PlainJsonWithoutEnvelopeSalvagesToNothing)
{
    // The file has no envelope, so it is treated as damaged: the load succeeds with no entries and
    // the file is quarantined.
    prWriteFile(fnPending(), QByteArray("{\"format\":1,\"entries\":[") +
                                 QByteArray::fromStdString(fnTestPendingEntry(QStringLiteral("T1")).dump()) + "]}");
    ordered_json payload;
    ASSERT_TRUE(fnRecovery().LoadPending(payload));
    EXPECT_TRUE(payload.at("entries").empty());
    EXPECT_EQ(fnQuarantinedPending().size(), 1);
    EXPECT_EQ(fnPendingCount(), 0u);
}

TEST_F(PendingUsesTest, AnUnreadableFileIsAnErrorNotASalvage)
{
    // A name that cannot be read as a file, whoever runs the test.
    ASSERT_TRUE(QDir().mkpath(fnPending()));
    ordered_json payload;
    const TRecoveryResult loaded = fnRecovery().LoadPending(payload);
    // A read failure is reported as a system error, and nothing is quarantined.
    EXPECT_EQ(loaded.fnKind(), TRecoveryResult::rkSystem);
    EXPECT_TRUE(fnQuarantinedPending().isEmpty());
}

TEST_F(PendingUsesTest, BackupUseFoundInTheJournalAlone)
{
    // fnUse records T1 as used. FindBackupUsed then reports T1 with its menu, and reports T9,
    // never used, as not used.
    ASSERT_TRUE(FStore.fnUse(QStringLiteral("T1")));
    QString menuId;
    bool used = false;
    ASSERT_TRUE(fnRecovery().FindBackupUsed(cKeyOf1, menuId, used));
    EXPECT_TRUE(used);
    EXPECT_EQ(menuId, QStringLiteral("M1"));
    ASSERT_TRUE(fnRecovery().FindBackupUsed({cKeyOf1.FBizRegNo, cKeyOf1.FPatstoNo, QStringLiteral("T9")}, menuId,
                                            used));
    EXPECT_FALSE(used);
}

// A drafted publication whose backup went into place while the flush of its
// folder failed: the store stops, and while it cannot be used the look-up
// still finds the use written after the draft's snapshot, which only the
// previous backup with its journal holds.
TEST_F(PendingUsesTest, BackupUseAfterAFailedDraftsSnapshotIsFoundInThePreviousGeneration)
{
    {
        // The block switches the database to WAL journaling and closes the connection, and the
        // mode stays set in the file.
        TSqliteConnection wal;
        ASSERT_TRUE(TSQLiteRecovery::OpenDirect(FStore.fnDatabase(), false, wal));
        ASSERT_TRUE(wal.fnExecute(QStringLiteral("PRAGMA journal_mode=WAL")));
    }
    ASSERT_TRUE(FStore.fnUse(QStringLiteral("T1")));
    TPublicationDraft draft;
    // The draft's snapshot holds T1 only, and T2 is used after it, before the draft is built.
    ASSERT_TRUE(fnRecovery().BeginPublication(draft));
    const TPendingKey afterSnapshot{cKeyOf1.FBizRegNo, cKeyOf1.FPatstoNo, QStringLiteral("T2")};
    ASSERT_TRUE(FStore.fnUse(afterSnapshot.FMealTcktNo));
    ASSERT_TRUE(TSQLiteRecovery::BuildPublication(draft));
    {
        TFaultTrace trace(FDir.fnPath());
        // After the renames of the previous generation's two names and of the draft.
        trace.prFailAt(QStringLiteral("folder-fsync ."), 3, EIO);
        TSqliteConnection connection;
        ASSERT_TRUE(TSQLiteRecovery::OpenDirect(FStore.fnDatabase(), false, connection));
        bool done = false;
        EXPECT_FALSE(fnRecovery().FinishPublication(connection, draft, done));
        // Exactly one rename of the recovery file took place, so the draft's backup went into
        // place before the folder flush failed.
        ASSERT_EQ(trace.fnSteps().filter(QStringLiteral("rename QXMTChecker.db3_1.recovery.json")).size(), 1);
    }
    // The failed finish leaves the recovery object not ready.
    EXPECT_FALSE(fnRecovery().Ready());
    QString menuId;
    bool used = false;
    // T2 is held only by the previous generation's backup and journal, yet it is still found, as
    // is T1.
    ASSERT_TRUE(fnRecovery().FindBackupUsed(afterSnapshot, menuId, used));
    EXPECT_TRUE(used);
    ASSERT_TRUE(fnRecovery().FindBackupUsed(cKeyOf1, menuId, used));
    EXPECT_TRUE(used);
}

TEST(FindBackupUsedTest, WithoutBackupOnlyAnEmptyFolderAnswersNotUsed)
{
    TTestDir dir;
    TRecoveryResult created;
    const QString database = dir.fnFile(QStringLiteral("QXMTChecker.db3_1"));
    // A fresh recovery object in an empty folder, with no database, no sidecar and no backup.
    std::unique_ptr<TSQLiteRecovery> recovery = TSQLiteRecovery::Create(database, fnTestAgentSchema(), created);
    ASSERT_TRUE(recovery);
    QString menuId;
    bool used = true;
    ASSERT_TRUE(recovery->FindBackupUsed(cKeyOf1, menuId, used));
    EXPECT_FALSE(used);
    // A -wal file without a verified backup turns the look-up into an error.
    prWriteFile(database + QStringLiteral("-wal"), "x");
    const TRecoveryResult refused = recovery->FindBackupUsed(cKeyOf1, menuId, used);
    EXPECT_EQ(refused.fnMessage(), QStringLiteral("Unresolved SQLite sidecar exists without a verified usage backup"));
    // With the database file present as well, the message about the history replaces the
    // sidecar's.
    prWriteFile(database, "x");
    EXPECT_EQ(recovery->FindBackupUsed(cKeyOf1, menuId, used).fnMessage(),
              QStringLiteral("Unresolved meal-ticket history exists without a verified usage backup"));
}

// A ticket row as it may lie in the database before the replay.
struct TReplayRow
{
    const char* FName;
    const char* FUseYn;      // SQL literal of use_yn, nullptr for no row
    const char* FProcYn;     // SQL literal of the row's proc_yn
    const char* FEntryProc;  // the pending entry's proc_yn
    const char* FUseAfter;
    const char* FProcAfter;
    const char* FMenuAfter;
};

void PrintTo(const TReplayRow& row, std::ostream* out)
{
    *out << row.FName;
}

class ReplayTest : public PendingUsesTest, public ::testing::WithParamInterface<TReplayRow>
{
};

TEST_P(ReplayTest, EveryPendingUseEndsInTheDatabaseOnce)
{
    const TReplayRow& row = GetParam();
    // Without a use_yn literal, no row is inserted before the entry is recorded.
    if (row.FUseYn != nullptr) {
        TSqliteConnection connection;
        ASSERT_TRUE(TSQLiteRecovery::OpenDirect(FStore.fnDatabase(), false, connection));
        TSqliteStatement insert;
        // The row inserted beforehand carries menu OLD, so the expected menu shows whether the
        // entry replaced it.
        ASSERT_TRUE(connection.fnPrepare(
            QStringLiteral("INSERT INTO tbl_meal_ticket_info (biz_reg_no,patsto_no,meal_tckt_no,menu_id,use_yn,"
                           "proc_yn) VALUES ('1234567890','0001','T1','OLD',") +
                QLatin1String(row.FUseYn) + QLatin1Char(',') + QLatin1String(row.FProcYn) + QLatin1Char(')'),
            insert));
        ASSERT_TRUE(fnRecovery().Execute(insert));
    }
    ordered_json entry = fnTestPendingEntry(QStringLiteral("T1"));
    entry["proc_yn"] = row.FEntryProc;
    bool recorded = false;
    ASSERT_TRUE(fnRecovery().RecordPendingUse(entry, recorded));
    // Stopping and preparing again replays the pending file into the database.
    fnRecovery().Stop();
    const TRecoveryResult prepared = FStore.fnPrepare();
    ASSERT_TRUE(prepared) << prepared.fnMessage().toStdString();
    EXPECT_EQ(FStore.fnScalar(QStringLiteral("SELECT count(*) FROM tbl_meal_ticket_info")), QStringLiteral("1"));
    EXPECT_EQ(FStore.fnScalar(QStringLiteral("SELECT use_yn FROM tbl_meal_ticket_info")), QLatin1String(row.FUseAfter));
    EXPECT_EQ(FStore.fnScalar(QStringLiteral("SELECT proc_yn FROM tbl_meal_ticket_info")),
              QLatin1String(row.FProcAfter));
    EXPECT_EQ(FStore.fnScalar(QStringLiteral("SELECT menu_id FROM tbl_meal_ticket_info")),
              QLatin1String(row.FMenuAfter));
    // Replay empties the file but leaves it in place.
    EXPECT_TRUE(QFileInfo::exists(fnPending()));
    EXPECT_EQ(fnPendingCount(), 0u);
    // The replayed use went into a new backup, so it is found without the database.
    QString menuId;
    bool used = false;
    ASSERT_TRUE(fnRecovery().FindBackupUsed(cKeyOf1, menuId, used));
    EXPECT_TRUE(used);
}

// With no row, the entry is inserted as it is. An unused or NULL-use row takes the entry's menu
// and proc_yn, and a used row keeps OLD but takes proc_yn 1 from the entry. A row already reported
// keeps proc_yn 1 even when the entry has 0.
INSTANTIATE_TEST_SUITE_P(
    Rows, ReplayTest,
    ::testing::Values(TReplayRow{"NoRowInsertsTheUse", nullptr, nullptr, "0", "1", "0", "M1"},
                      TReplayRow{"UnusedRowTakesTheEntry", "0", "0", "1", "1", "1", "M1"},
                      TReplayRow{"NullUseRowTakesTheEntry", "NULL", "0", "0", "1", "0", "M1"},
                      TReplayRow{"UsedRowCarriesTheReport", "1", "0", "1", "1", "1", "OLD"},
                      TReplayRow{"UsedAndReportedRowStays", "1", "1", "0", "1", "1", "OLD"}),
    [](const ::testing::TestParamInfo<TReplayRow>& info) { return info.param.FName; });

TEST_F(PendingUsesTest, ACancelWaitsBesideTheUsesAndResetsOnlyTheUseItWasMadeFor)
{
    const auto key = [](const char* ticket) {
        return TPendingKey{QStringLiteral("1234567890"), QStringLiteral("0001"), QString::fromLatin1(ticket)};
    };
    // T1 and T2 are in the database, while P1 and P2 exist only in the pending file.
    ASSERT_TRUE(FStore.fnUse(QStringLiteral("T1")));
    ASSERT_TRUE(FStore.fnUse(QStringLiteral("T2")));
    bool recorded = false;
    ASSERT_TRUE(fnRecovery().RecordPendingUse(fnTestPendingEntry(QStringLiteral("P1")), recorded));
    ASSERT_TRUE(fnRecovery().RecordPendingUse(fnTestPendingEntry(QStringLiteral("P2")), recorded));
    bool dropped = false;
    bool kept = false;
    // A use the database holds waits as a cancel.
    ASSERT_TRUE(fnRecovery().RecordPendingCancel(key("T1"), dropped, kept));
    EXPECT_FALSE(dropped);
    EXPECT_TRUE(kept);
    // A use that only waits here is dropped, and nothing else is kept.
    ASSERT_TRUE(fnRecovery().RecordPendingCancel(key("P1"), dropped, kept));
    EXPECT_TRUE(dropped);
    EXPECT_FALSE(kept);
    // An unknown ticket leaves the file as it is.
    const QByteArray before = fnReadFile(fnPending());
    ASSERT_TRUE(fnRecovery().RecordPendingCancel(key("X9"), dropped, kept));
    EXPECT_FALSE(dropped || kept);
    EXPECT_EQ(fnReadFile(fnPending()), before);
    // T2 is cancelled while the database is unusable, then once more when it
    // works, and used again before the next start: that later use stays.
    ASSERT_TRUE(fnRecovery().RecordPendingCancel(key("T2"), dropped, kept));
    EXPECT_TRUE(kept);
    ASSERT_TRUE(FStore.fnCancel(QStringLiteral("T2")));
    bool taken = false;
    // The store uses T2 again after its cancel. Only P2 still counts as an entry, because cancels
    // are not counted.
    ASSERT_TRUE(FStore.fnUseAgain(QStringLiteral("T2"), taken));
    ASSERT_TRUE(taken);
    EXPECT_EQ(fnPendingCount(), 1u);

    fnRecovery().Stop();
    const TRecoveryResult prepared = FStore.fnPrepare();
    ASSERT_TRUE(prepared) << prepared.fnMessage().toStdString();
    // After replay, T1's cancel resets it to unused. T2 keeps its later use, dated 20261214,
    // because the cancel was not made for that use. P1 has no row, and P2 is inserted as used.
    EXPECT_EQ(FStore.fnUseOf(QStringLiteral("T1")), QStringLiteral("0"));
    EXPECT_EQ(FStore.fnUseOf(QStringLiteral("T2")), QStringLiteral("1"));
    EXPECT_EQ(FStore.fnScalar(QStringLiteral("SELECT use_dt FROM tbl_meal_ticket_info WHERE meal_tckt_no='T2'")),
              QStringLiteral("20261214"));
    EXPECT_EQ(FStore.fnUseOf(QStringLiteral("P1")), QString());
    EXPECT_EQ(FStore.fnUseOf(QStringLiteral("P2")), QStringLiteral("1"));
    ordered_json payload;
    ASSERT_TRUE(fnRecovery().LoadPendingStrict(payload));
    EXPECT_TRUE(payload.at("entries").empty());
    // The applied cancels leave the file along with the entries.
    EXPECT_FALSE(payload.contains("cancels"));
    // The reset went into the new backup.
    QString menuId;
    bool used = true;
    ASSERT_TRUE(fnRecovery().FindBackupUsed(key("T1"), menuId, used));
    EXPECT_FALSE(used);
}

TEST_F(PendingUsesTest, ADamagedFileKeepsItsReadableCancels)
{
    // Two cancels are written under a wrong digest. The second has an empty ticket, date and time,
    // and the salvage drops it.
    prWritePending(QStringLiteral("{\"format\":1,\"entries\":[],\"cancels\":["
                                  "{\"biz_reg_no\":\"1234567890\",\"patsto_no\":\"0001\",\"meal_tckt_no\":\"T1\","
                                  "\"use_dt\":\"20261213\",\"use_tm\":\"120000\"},"
                                  "{\"biz_reg_no\":\"1234567890\",\"patsto_no\":\"0001\",\"meal_tckt_no\":\"\","
                                  "\"use_dt\":\"\",\"use_tm\":\"\"}]}"),
                   false);
    ordered_json payload;
    ASSERT_TRUE(fnRecovery().LoadPending(payload));
    ASSERT_EQ(payload.at("cancels").size(), 1u);
    EXPECT_EQ(payload.at("cancels").at(0).at("meal_tckt_no"), "T1");
    EXPECT_EQ(fnQuarantinedPending().size(), 1);
    // The salvaged file is written back in a form the strict loader accepts, still holding the one
    // cancel.
    ASSERT_TRUE(fnRecovery().LoadPendingStrict(payload));
    EXPECT_EQ(payload.at("cancels").size(), 1u);
}

TEST_F(PendingUsesTest, AReplayThatCannotRecordTheUseFailsAndKeepsTheFile)
{
    {
        TSqliteConnection connection;
        ASSERT_TRUE(TSQLiteRecovery::OpenDirect(FStore.fnDatabase(), false, connection));
        TSqliteStatement trigger;
        // A row that refuses the change, as a damaged or foreign database might.
        ASSERT_TRUE(connection.fnPrepare(
            QStringLiteral("CREATE TRIGGER keep BEFORE INSERT ON tbl_meal_ticket_info BEGIN SELECT RAISE(IGNORE); END"),
            trigger));
        ASSERT_TRUE(fnRecovery().Execute(trigger));
    }
    bool recorded = false;
    ASSERT_TRUE(fnRecovery().RecordPendingUse(fnTestPendingEntry(QStringLiteral("T1")), recorded));
    const QByteArray before = fnReadFile(fnPending());
    fnRecovery().Stop();
    const TRecoveryResult prepared = FStore.fnPrepare();
    EXPECT_FALSE(prepared);
    // Replay checks that the use was recorded, and preparation fails when it was not.
    EXPECT_EQ(prepared.fnMessage(), QStringLiteral("Pending meal-ticket replay did not record the use"));
    EXPECT_FALSE(fnRecovery().Ready());
    // The file stays byte for byte unchanged, keeping the use for a later replay.
    EXPECT_EQ(fnReadFile(fnPending()), before);
}
