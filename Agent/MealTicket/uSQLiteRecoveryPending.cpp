// Pending uses: a second store of accepted uses beside the database, used
// while it cannot be, with the same-day cancels made meanwhile, and the
// answers to "was this ticket used here" that do not need the database.
#include "Agent/MealTicket/uSQLiteRecovery.h"

#include <iterator>
#include <utility>

#include <QFileInfo>
#include <QSet>

#include <nlohmann/json.hpp>

#include "Agent/MealTicket/uRecoveryJson.h"

using ordered_json = nlohmann::ordered_json;

namespace {

// The members of an entry, in the order the agent writes them.
const char* const cPendingMembers[] = {
    "biz_reg_no", "patsto_no",  "meal_tckt_no", "ord_id",  "ord_no",   "meal_tckt_use_vld_term",
    "menu_amt",   "menu_id",    "menu_nm",      "qr_checksum", "scandata_yn", "use_dt",
    "use_tm",     "proc_yn",    "proc_dt",      "proc_tm", "result_code", "result_message"};
// An entry whose listed members are empty strings is rejected as incomplete, while the other
// members of cPendingMembers may be empty.
const char* const cRequiredMembers[] = {"biz_reg_no", "patsto_no", "meal_tckt_no", "menu_id", "use_dt", "use_tm"};
// The members of a cancel; the key ones must not be empty.
const char* const cCancelMembers[] = {"biz_reg_no", "patsto_no", "meal_tckt_no", "use_dt", "use_tm"};
// Only the ticket key must be set; use_dt and use_tm may both be empty, which fnApplyPendingCancel
// reads as a cancel of whatever use the row holds.
const char* const cCancelKeyMembers[] = {"biz_reg_no", "patsto_no", "meal_tckt_no"};

// Wraps a fixed ASCII message as a recovery-kind result. fnIsFileError tells this kind apart from
// the system kind, so LoadPending can salvage on it.
TRecoveryResult fnRecovery(const char* message)
{
    return TRecoveryResult::fnRecovery(QString::fromLatin1(message));
}

// Decodes nlohmann's std::string as UTF-8 with its explicit length, so an embedded NUL does not
// cut the text short.
QString fnText(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// A member of an entry that passed ValidatePendingEntry.
QString fnValue(const ordered_json& entry, const char* name)
{
    // Uses at() and get_ref, which throw on a missing or non-string member. That is why callers
    // only pass entries or cancels that have already been validated.
    return fnText(entry.at(name).get_ref<const std::string&>());
}

// Joins the three key members with U+0001 so that the parts cannot run together. For example, "ab"
// + "c" and "a" + "bc" give different keys. LoadPendingStrict and SalvagePending use this to find
// duplicates.
QString fnKey(const ordered_json& entry)
{
    return fnValue(entry, "biz_reg_no") + QChar(1) + fnValue(entry, "patsto_no") + QChar(1) +
           fnValue(entry, "meal_tckt_no");
}

// Accepts text only when Qt parses it as a number and it has no leading or trailing whitespace.
// For example, "1200" passes, but " 1200" and "" fail. The parsed value is left in amount.
bool fnReadAmount(const QString& text, double& amount)
{
    bool ok = false;
    amount = text.toDouble(&ok);
    return ok && text.trimmed() == text;
}

// This is the state of a missing or freshly cleared pending file: format 1, no entries and no
// cancels member.
ordered_json fnEmptyPayload()
{
    return ordered_json{{"format", 1}, {"entries", ordered_json::array()}};
}

// The cancels of a payload; a file without any has no "cancels" member.
const ordered_json& fnCancels(const ordered_json& payload)
{
    // A function-local static array, so the returned reference stays valid after the call for
    // payloads that have no cancels member.
    static const ordered_json cNone = ordered_json::array();
    const auto found = payload.find("cancels");
    return found == payload.end() ? cNone : *found;
}

// Writes the members in the order the names array gives, not the order the JSON object holds them.
// This keeps the serialized text the same for equal content.
void prWriteMembers(TRecoveryJsonWriter& writer, const ordered_json& entry, const char* const* names, size_t count)
{
    writer.prBeginObject();
    for (size_t i = 0; i < count; ++i) {
        writer.prKey(QLatin1String(names[i]));
        writer.prString(fnValue(entry, names[i]));
    }
    writer.prEndObject();
}

// The payload as the layer writes JSON; entries are validated, so each has its 18 strings.
QString fnPayloadText(const ordered_json& payload)
{
    // SavePending compares this text with what it reads back, so the fixed layout is needed. A
    // serializer that followed the object's own member order could fail that check after a round
    // trip.
    TRecoveryJsonWriter writer;
    writer.prBeginObject();
    writer.prKey(QStringLiteral("format"));
    writer.prNumber(1);
    writer.prKey(QStringLiteral("entries"));
    writer.prBeginArray();
    for (const ordered_json& entry : payload.at("entries"))
        prWriteMembers(writer, entry, cPendingMembers, std::size(cPendingMembers));
    writer.prEndArray();
    // Only a file with cancels names them, so a file of uses alone reads as before.
    if (!fnCancels(payload).empty()) {
        writer.prKey(QStringLiteral("cancels"));
        writer.prBeginArray();
        for (const ordered_json& cancel : fnCancels(payload))
            prWriteMembers(writer, cancel, cCancelMembers, std::size(cCancelMembers));
        writer.prEndArray();
    }
    writer.prEndObject();
    return writer.fnText();
}

// Only a system-kind result counts as a failure to reach the file. Every recovery-kind result,
// such as a bad checksum or format, is treated as damaged content.
bool fnIsFileError(const TRecoveryResult& result)
{
    return result.fnKind() == TRecoveryResult::rkSystem;
}

bool fnMatchesKey(const ordered_json& entry, const TPendingKey& key)
{
    // The comparison is exact and case-sensitive on each of the three members. The entry must be a
    // validated one, because fnValue throws on a missing member.
    return fnValue(entry, "biz_reg_no") == key.FBizRegNo && fnValue(entry, "patsto_no") == key.FPatstoNo &&
           fnValue(entry, "meal_tckt_no") == key.FMealTcktNo;
}

// Removes the elements of the array whose key is the given one; true when any was.
bool fnRemoveKey(ordered_json& elements, const TPendingKey& key)
{
    // Builds a new array of the non-matching elements and moves each one out of the input. The
    // input is then replaced, so it must not be used again between these steps.
    const size_t before = elements.size();
    ordered_json kept = ordered_json::array();
    for (ordered_json& element : elements) {
        if (!fnMatchesKey(element, key))
            kept.push_back(std::move(element));
    }
    elements = std::move(kept);
    return elements.size() != before;
}

// use_yn or proc_yn read back as SQLite compares it with the number 1 or 0.
bool fnIsNumber(const TSqliteStatement& row, int column, int64_t value)
{
    // A TEXT value such as '1', a NULL or a BLOB never matches. Only INTEGER 1, or REAL 1.0,
    // counts as 1.
    const TSqliteType type = row.fnColumnType(column);
    if (type == stInteger)
        return row.fnColumnInt64(column) == value;
    return type == stFloat && row.fnColumnDouble(column) == static_cast<double>(value);
}

TSqliteResult fnBindKey(TSqliteStatement& statement, const ordered_json& entry)
{
    // The stored text is bound under :b, :p and :n. Each later bind only runs while the earlier
    // ones have succeeded, so the first failure is the one returned.
    TSqliteResult result = statement.fnBind(QStringLiteral(":b"), fnValue(entry, "biz_reg_no"));
    if (result)
        result = statement.fnBind(QStringLiteral(":p"), fnValue(entry, "patsto_no"));
    if (result)
        result = statement.fnBind(QStringLiteral(":n"), fnValue(entry, "meal_tckt_no"));
    return result;
}

// Binds each named parameter the statement has from the entry's member.
TSqliteResult fnBindEntry(TSqliteStatement& statement, const ordered_json& entry)
{
    // The parameter names are shared by the INSERT and UPDATE statements and the cancel reset.
    // Each one is bound only if the prepared SQL contains it.
    static const std::pair<const char*, const char*> cParameters[] = {
        {":oi", "ord_id"},  {":on", "ord_no"},  {":vt", "meal_tckt_use_vld_term"}, {":mi", "menu_id"},
        {":mn", "menu_nm"}, {":qr", "qr_checksum"}, {":ud", "use_dt"}, {":ut", "use_tm"},
        {":pd", "proc_dt"}, {":pt", "proc_tm"}, {":rc", "result_code"}, {":rm", "result_message"}};
    TSqliteResult result = fnBindKey(statement, entry);
    for (const auto& [parameter, member] : cParameters) {
        // fnParameterIndex returns 0 for a name the statement lacks, so asking for a missing
        // parameter is skipped instead of failing.
        if (result && statement.fnParameterIndex(QLatin1String(parameter)) > 0)
            result = statement.fnBind(QLatin1String(parameter), fnValue(entry, member));
    }
    double amount = 0;
    if (result && statement.fnParameterIndex(QStringLiteral(":ma")) > 0) {
        // The parse result is ignored here because ValidatePendingEntry has already required the
        // amount to parse. The value is bound as a REAL.
        fnReadAmount(fnValue(entry, "menu_amt"), amount);
        result = statement.fnBind(QStringLiteral(":ma"), amount);
    }
    // The flags, already limited to "0" or "1", are bound as integers. This lets SQL comparisons
    // like proc_yn=1 and fnIsNumber match them.
    for (const auto& [parameter, member] : {std::pair{":sd", "scandata_yn"}, std::pair{":py", "proc_yn"}}) {
        if (result && statement.fnParameterIndex(QLatin1String(parameter)) > 0)
            result = statement.fnBind(QLatin1String(parameter), fnValue(entry, member).toLongLong());
    }
    return result;
}

// Runs a write that must change exactly one row.
TRecoveryResult fnWriteOneRow(TSqliteConnection& connection, const QString& sql, const ordered_json& entry)
{
    // Prepare, bind and run are chained. A SQLite failure is returned as it is, while a successful
    // run that touched zero rows, or more than one, becomes a recovery error.
    TSqliteStatement statement;
    TSqliteResult result = connection.fnPrepare(sql, statement);
    if (result)
        result = fnBindEntry(statement, entry);
    if (result)
        result = statement.fnRun();
    if (!result)
        return TRecoveryResult::fnFrom(result);
    // A zero here means the WHERE guard, such as use_yn IS NOT 1, no longer matched the row read
    // just before. The replay reports that row as not recorded instead of passing.
    if (statement.fnChanges() != 1)
        return fnRecovery("Pending meal-ticket replay did not record the use");
    return {};
}

}  // namespace

// Checks that all 18 members are strings, that the six required ones are non-empty, that menu_amt
// parses cleanly and that both flags are exactly "0" or "1". Every later fnValue call on an entry
// depends on this check.
TRecoveryResult TSQLiteRecovery::ValidatePendingEntry(const ordered_json& entry)
{
    if (!entry.is_object())
        return fnRecovery("Invalid pending meal-ticket entry");
    for (const char* name : cPendingMembers) {
        const auto found = entry.find(name);
        if (found == entry.end() || !found->is_string())
            return TRecoveryResult::fnRecovery(QStringLiteral("Invalid recovery field: ") + QLatin1String(name));
    }
    for (const char* name : cRequiredMembers) {
        // The check is on the raw std::string, so a single space counts as non-empty.
        if (entry.at(name).get_ref<const std::string&>().empty())
            return fnRecovery("Incomplete pending meal-ticket");
    }
    double amount = 0;
    if (!fnReadAmount(fnValue(entry, "menu_amt"), amount))
        return fnRecovery("Invalid pending meal-ticket amount");
    // For example, "1" passes, while "Y", "01" and "" are rejected.
    for (const char* name : {"scandata_yn", "proc_yn"}) {
        const std::string& flag = entry.at(name).get_ref<const std::string&>();
        if (flag != "0" && flag != "1")
            return fnRecovery("Invalid pending meal-ticket flags");
    }
    return {};
}

// A cancel passes when its five members are strings and its three key members are non-empty. Extra
// members are ignored.
TRecoveryResult TSQLiteRecovery::ValidatePendingCancel(const ordered_json& cancel)
{
    if (!cancel.is_object())
        return fnRecovery("Invalid pending meal-ticket cancel");
    for (const char* name : cCancelMembers) {
        const auto found = cancel.find(name);
        if (found == cancel.end() || !found->is_string())
            return TRecoveryResult::fnRecovery(QStringLiteral("Invalid recovery field: ") + QLatin1String(name));
    }
    for (const char* name : cCancelKeyMembers) {
        if (cancel.at(name).get_ref<const std::string&>().empty())
            return fnRecovery("Incomplete pending meal-ticket cancel");
    }
    return {};
}

// Reads the file with no repair. The payload starts as the empty one and is only replaced once
// every check has passed, so on any error the caller sees empty content. A missing file is a
// success with no entries.
TRecoveryResult TSQLiteRecovery::LoadPendingStrict(ordered_json& payload) const
{
    payload = fnEmptyPayload();
    if (!QFileInfo::exists(FPending))
        return {};
    QByteArray bytes;
    if (TFileResult read = fnReadWholeFile(FPending, bytes); !read)
        return TRecoveryResult::fnFrom(read);
    // Drops a UTF-8 byte-order mark before parsing, since the JSON parser would reject it.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    // Parsing with exceptions turned off gives a discarded value on bad input. The is_object check
    // then catches that, along with any valid JSON that is not an object.
    const ordered_json envelope =
        ordered_json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (!envelope.is_object())
        return fnRecovery("Invalid pending meal-ticket JSON");
    const auto text = envelope.find("payload");
    const auto digest = envelope.find("sha256");
    // The digest is computed over the payload string itself. Both the digest and the payload must
    // be strings; otherwise the file counts as a checksum mismatch.
    if (text == envelope.end() || !text->is_string() || digest == envelope.end() || !digest->is_string() ||
        fnRecoveryDigest(fnText(text->get<std::string>())) != fnText(digest->get<std::string>()))
        return fnRecovery("Pending meal-ticket checksum mismatch");
    ordered_json read = ordered_json::parse(text->get<std::string>(), nullptr, false);
    if (!read.is_object())
        return fnRecovery("Invalid pending meal-ticket format");
    const auto format = read.find("format");
    const auto entries = read.find("entries");
    // Only an integer format equal to 1 is accepted. A number such as 1.0 or a string "1" is
    // rejected.
    if (format == read.end() || !format->is_number_integer() || format->get<int64_t>() != 1 ||
        entries == read.end() || !entries->is_array())
        return fnRecovery("Invalid pending meal-ticket format");
    // A ticket key may appear at most once among the entries. RecordPendingUse relies on this by
    // refusing to add a second use for a key.
    QSet<QString> keys;
    for (const ordered_json& entry : *entries) {
        if (!entry.is_object())
            return fnRecovery("Invalid pending meal-ticket entry");
        if (TRecoveryResult valid = ValidatePendingEntry(entry); !valid)
            return valid;
        const QString key = fnKey(entry);
        if (keys.contains(key))
            return fnRecovery("Duplicate pending meal-ticket key");
        keys.insert(key);
    }
    // Cancels are optional. When the member is present it must be an array of valid cancels with
    // distinct keys. A key that is both used and cancelled is allowed.
    if (const auto cancels = read.find("cancels"); cancels != read.end()) {
        if (!cancels->is_array())
            return fnRecovery("Invalid pending meal-ticket format");
        QSet<QString> cancelKeys;
        for (const ordered_json& cancel : *cancels) {
            if (TRecoveryResult valid = ValidatePendingCancel(cancel); !valid)
                return valid;
            const QString key = fnKey(cancel);
            if (cancelKeys.contains(key))
                return fnRecovery("Duplicate pending meal-ticket cancel");
            cancelKeys.insert(key);
        }
    }
    payload = std::move(read);
    return {};
}

TRecoveryResult TSQLiteRecovery::LoadPending(ordered_json& payload)
{
    // Only a successful read, or a failure to read the file at all, is returned as it is.
    // Checksum, format or validation failures go on to salvage, which rewrites the file.
    TRecoveryResult strict = LoadPendingStrict(payload);
    // A file that cannot be read is never a reason to discard it.
    if (strict || fnIsFileError(strict))
        return strict;
    return SalvagePending(payload);
}

TRecoveryResult TSQLiteRecovery::SalvagePending(ordered_json& payload)
{
    // Reads the file again instead of reusing the strict read's bytes, so the quarantined copy is
    // exactly what is on disk now.
    QByteArray bytes;
    if (TFileResult read = fnReadWholeFile(FPending, bytes); !read)
        return TRecoveryResult::fnFrom(read);
    ordered_json result = fnEmptyPayload();
    // Decoding and re-encoding replaces invalid UTF-8 sequences, so a file with bad bytes can
    // still parse. A leading U+FEFF, which is the byte-order mark, is dropped.
    QString text = QString::fromUtf8(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    const QByteArray utf8 = text.toUtf8();
    const ordered_json envelope = ordered_json::parse(utf8.constData(), utf8.constData() + utf8.size(), nullptr, false);
    std::string payloadText;
    // No digest is checked here. A missing or non-string payload leaves payloadText empty, the
    // parse then fails and nothing is salvaged.
    if (envelope.is_object()) {
        const auto found = envelope.find("payload");
        if (found != envelope.end() && found->is_string())
            payloadText = found->get<std::string>();
    }
    const ordered_json read = ordered_json::parse(payloadText, nullptr, false);
    if (read.is_object()) {
        const auto entries = read.find("entries");
        QSet<QString> keys;
        if (entries != read.end() && entries->is_array()) {
            // Invalid entries are skipped, and only the first entry for each key is kept. For
            // example, [A, broken, A', B] with A and A' sharing a key salvages [A, B].
            for (const ordered_json& entry : *entries) {
                if (!ValidatePendingEntry(entry))
                    continue;
                const QString key = fnKey(entry);
                if (keys.contains(key))
                    continue;
                keys.insert(key);
                result["entries"].push_back(entry);
            }
        }
        const auto cancels = read.find("cancels");
        QSet<QString> cancelKeys;
        if (cancels != read.end() && cancels->is_array()) {
            for (const ordered_json& cancel : *cancels) {
                // Cancels follow the same rules as entries. The cancels member is created only
                // when at least one cancel survives.
                if (!ValidatePendingCancel(cancel) || cancelKeys.contains(fnKey(cancel)))
                    continue;
                cancelKeys.insert(fnKey(cancel));
                result["cancels"].push_back(cancel);
            }
        }
    }
    QString quarantine;
    // The original bytes are copied into a new quarantine folder before the file is replaced. If
    // the copy fails, the damaged file is left untouched and the error is returned.
    if (TRecoveryResult created = fnNewQuarantine(quarantine); !created)
        return created;
    if (TRecoveryResult copied = WriteFileAtomic(quarantine + QLatin1Char('/') + QFileInfo(FPending).fileName(), bytes);
        !copied)
        return copied;
    // This marks the point between quarantining and rewriting. If it fails, the quarantine copy
    // exists but the pending file is not yet replaced.
    if (TRecoveryResult phase = RecoveryPhase(QStringLiteral("pending-salvage-quarantined")); !phase)
        return phase;
    if (TRecoveryResult saved = SavePending(result); !saved)
        return saved;
    PruneQuarantines();
    // The warning reports only the number of salvaged entries, not the number of cancels.
    FWarningText = QStringLiteral("대기 중이던 식권 사용 기록 파일이 손상되어 읽을 수 있는 %1건을 살리고 원본은 격리했습니다.")
                       .arg(result.at("entries").size());
    payload = std::move(result);
    return {};
}

TRecoveryResult TSQLiteRecovery::SavePending(const ordered_json& payload)
{
    // Writes the digest-checked envelope, then reads it back strictly and compares the
    // re-serialized text. A write that succeeded but cannot be read back identically is reported
    // as a failure.
    const QString text = fnPayloadText(payload);
    if (TRecoveryResult written = WriteTextAtomic(FPending, fnRecoveryEnvelope(text, fnRecoveryDigest(text)));
        !written)
        return written;
    ordered_json read;
    if (TRecoveryResult loaded = LoadPendingStrict(read); !loaded)
        return loaded;
    // fnPayloadText has to give the same text for the parsed copy as for the original. Its fixed
    // member order makes that hold even if the read-back object orders its members differently.
    if (fnPayloadText(read) != text)
        return fnRecovery("Pending meal-ticket verification failed");
    return {};
}

TRecoveryResult TSQLiteRecovery::RecordPendingUse(const ordered_json& entry, bool& recorded)
{
    // The mutex is recursive, so a thread that already holds it can call this without deadlocking.
    std::lock_guard<std::recursive_mutex> guard(FLock);
    recorded = false;
    if (TRecoveryResult valid = ValidatePendingEntry(entry); !valid)
        return valid;
    const TPendingKey key{fnValue(entry, "biz_reg_no"), fnValue(entry, "patsto_no"), fnValue(entry, "meal_tckt_no")};
    QString menuId;
    bool found = false;
    // A key already waiting returns success with recorded false, so a second use of the same
    // ticket is never appended. A lookup error is returned instead.
    if (TRecoveryResult looked = fnFindPendingLocked(key, menuId, found); !looked || found)
        return looked;
    ordered_json payload;
    // The file is loaded again here because the lookup above only reports whether the key is
    // present. Any salvage it triggered has already rewritten the file.
    if (TRecoveryResult loaded = LoadPending(payload); !loaded)
        return loaded;
    payload["entries"].push_back(entry);
    if (TRecoveryResult saved = SavePending(payload); !saved)
        return saved;
    recorded = true;
    return {};
}

TRecoveryResult TSQLiteRecovery::FindPendingUse(const TPendingKey& key, QString& menuId, bool& found)
{
    std::lock_guard<std::recursive_mutex> guard(FLock);
    return fnFindPendingLocked(key, menuId, found);
}

// The caller must hold FLock. This loads the pending store, possibly salvaging it, and reports the
// menu_id of the single entry whose key matches.
TRecoveryResult TSQLiteRecovery::fnFindPendingLocked(const TPendingKey& key, QString& menuId, bool& found)
{
    menuId.clear();
    found = false;
    ordered_json payload;
    if (TRecoveryResult loaded = LoadPending(payload); !loaded)
        return loaded;
    for (const ordered_json& entry : payload.at("entries")) {
        if (!fnMatchesKey(entry, key))
            continue;
        // A second match is treated as an error, not as another use, even though both
        // LoadPendingStrict and SalvagePending remove duplicate keys.
        if (found)
            return fnRecovery("Duplicate pending meal-ticket key");
        menuId = fnValue(entry, "menu_id");
        found = true;
    }
    return {};
}

// Answers from the usage backup alone, without the live database. With no backup file, "not used"
// is reported only if fnCheckNoHistory finds no trace of earlier database or recovery state.
TRecoveryResult TSQLiteRecovery::FindBackupUsed(const TPendingKey& key, QString& menuId, bool& used)
{
    std::lock_guard<std::recursive_mutex> guard(FLock);
    menuId.clear();
    used = false;
    if (!QFileInfo::exists(FBackup))
        return fnCheckNoHistory();
    THistoryUse use;
    if (TRecoveryResult found = fnFindInHistory(key, use); !found)
        return found;
    menuId = use.FMenuId;
    used = use.FUsed;
    return {};
}

// Rebuilds the database in memory from the backup's statements and its journal, the same pair a
// restore would use. It then looks for a row of this key with use_yn=1.
TRecoveryResult TSQLiteRecovery::fnFindInHistory(const TPendingKey& key, THistoryUse& use)
{
    use = THistoryUse();
    TBackupPayload payload;
    QString digest;
    if (TRecoveryResult loaded = LoadBackup(FBackup, payload, digest); !loaded)
        return loaded;
    TJournalLoad journal;
    if (TRecoveryResult loaded = LoadJournal(payload, digest, true, journal); !loaded)
        return loaded;
    // The pair a restore would take: the previous generation when it holds
    // the journal's uses and the backup alone does not.
    TBackupPayload previous;
    QString previousDigest;
    TJournalLoad previousJournal;
    if (fnPreviousGenerationHolds(payload, journal, previous, previousDigest, previousJournal)) {
        payload = std::move(previous);
        journal = std::move(previousJournal);
    }
    if (!payload.FStatementsAreTexts)
        return fnRecovery("Invalid backup statement");
    TSqliteConnection memory;
    // The in-memory database is separate from FPath, so this rebuild never touches the real file.
    if (TRecoveryResult opened = OpenDirect(QStringLiteral(":memory:"), true, memory); !opened)
        return opened;
    TSqliteTransaction transaction(memory);
    TRecoveryResult result = TRecoveryResult::fnFrom(memory.fnExecute(QStringLiteral("PRAGMA foreign_keys=OFF")));
    if (result)
        result = TRecoveryResult::fnFrom(transaction.fnBegin());
    for (qsizetype i = 0; result && i < payload.FStatements.size(); ++i)
        result = TRecoveryResult::fnFrom(memory.fnExecute(payload.FStatements[i]));
    for (const TJournalEntry& entry : journal.FEntries) {
        if (!result)
            break;
        // Each journal entry runs in its own savepoint. An entry that fails to replay is rolled
        // back and replay stops there, so the result reflects the journal up to the last good
        // entry.
        result = TRecoveryResult::fnFrom(memory.fnExecute(QStringLiteral("SAVEPOINT pca_journal_entry")));
        if (result && !ReplayJournalEntry(memory, entry)) {
            result = TRecoveryResult::fnFrom(memory.fnExecute(QStringLiteral("ROLLBACK TO pca_journal_entry")));
            if (result)
                result = TRecoveryResult::fnFrom(memory.fnExecute(QStringLiteral("RELEASE pca_journal_entry")));
            break;
        }
        if (result)
            result = TRecoveryResult::fnFrom(memory.fnExecute(QStringLiteral("RELEASE pca_journal_entry")));
    }
    if (result)
        result = TRecoveryResult::fnFrom(transaction.fnCommit());
    if (result)
        result = VerifyDatabase(memory);
    if (!result)
        return result;
    // Only a row whose use_yn is 1 counts as used. Its use_dt and use_tm are kept so that a cancel
    // can target that exact use.
    TSqliteStatement query;
    TSqliteResult found = memory.fnPrepare(
        QStringLiteral("SELECT menu_id,use_dt,use_tm FROM tbl_meal_ticket_info WHERE biz_reg_no=:b AND "
                       "patsto_no=:p AND meal_tckt_no=:n AND use_yn=1"),
        query);
    if (found)
        found = query.fnBind(QStringLiteral(":b"), key.FBizRegNo);
    if (found)
        found = query.fnBind(QStringLiteral(":p"), key.FPatstoNo);
    if (found)
        found = query.fnBind(QStringLiteral(":n"), key.FMealTcktNo);
    bool row = false;
    if (found)
        found = query.fnStep(row);
    if (!found)
        return TRecoveryResult::fnFrom(found);
    if (row) {
        use.FUsed = true;
        use.FMenuId = query.fnColumnText(0);
        use.FUseDt = query.fnColumnText(1);
        use.FUseTm = query.fnColumnText(2);
    }
    return {};
}

// Removes a waiting use of the ticket. It records a cancel if the database may hold a use, and
// sets dropped and kept to say which was done. The file is saved only when one of them changed.
TRecoveryResult TSQLiteRecovery::RecordPendingCancel(const TPendingKey& key, bool& dropped, bool& kept)
{
    std::lock_guard<std::recursive_mutex> guard(FLock);
    dropped = false;
    kept = false;
    ordered_json payload;
    if (TRecoveryResult loaded = LoadPending(payload); !loaded)
        return loaded;
    // A use that only waits here never reaches the database.
    dropped = fnRemoveKey(payload["entries"], key);
    // A use the database holds is reset at the replay, and only that use: a
    // later use of the ticket, made once the database works again, stays.
    THistoryUse use;
    // When the lookup fails, use stays default, with empty use_dt and use_tm. The cancel recorded
    // below then matches any use the row holds when it is replayed.
    const TRecoveryResult looked = QFileInfo::exists(FBackup) ? fnFindInHistory(key, use) : fnCheckNoHistory();
    if (!looked || use.FUsed) {
        // An earlier cancel for the same key is replaced instead of duplicated, which keeps cancel
        // keys unique as LoadPendingStrict requires.
        ordered_json cancels = fnCancels(payload);
        fnRemoveKey(cancels, key);
        cancels.push_back(ordered_json{{"biz_reg_no", key.FBizRegNo.toStdString()},
                                       {"patsto_no", key.FPatstoNo.toStdString()},
                                       {"meal_tckt_no", key.FMealTcktNo.toStdString()},
                                       {"use_dt", use.FUseDt.toStdString()},
                                       {"use_tm", use.FUseTm.toStdString()}});
        payload["cancels"] = std::move(cancels);
        kept = true;
    }
    if (!dropped && !kept)
        return {};
    // A failed save resets both flags, so the caller never reports a drop or cancel that did not
    // reach the disk.
    if (TRecoveryResult saved = SavePending(payload); !saved) {
        dropped = false;
        kept = false;
        return saved;
    }
    return {};
}

// Returns success only when no database file, recovery temporary, recovery file, SQLite sidecar,
// install file, reset marker or quarantine exists. Any of these means a use could be recorded
// somewhere the missing backup would show.
TRecoveryResult TSQLiteRecovery::fnCheckNoHistory() const
{
    bool history = QFileInfo::exists(FPath) || !fnRecoveryTemporaries().isEmpty();
    for (const char* suffix : {".recovery.json", ".recovery.previous.json", ".recovery.journal",
                               ".recovery.previous.journal", ".recovery-install.json"})
        history = history || QFileInfo::exists(FPath + QLatin1String(suffix));
    if (history)
        return fnRecovery("Unresolved meal-ticket history exists without a verified usage backup");
    for (const char* suffix : {"-wal", "-shm", "-journal"}) {
        if (QFileInfo::exists(FPath + QLatin1String(suffix)))
            return fnRecovery("Unresolved SQLite sidecar exists without a verified usage backup");
    }
    if (QFileInfo::exists(FInstall) || QFileInfo::exists(FResetMarker) || !ListQuarantines().isEmpty())
        return fnRecovery("Unresolved recovery history exists without a verified usage backup");
    return {};
}

// Writes one waiting use into the open transaction. A missing row is inserted as used, an already
// used row only gains a report made meanwhile and an unused row is overwritten with the use.
TRecoveryResult TSQLiteRecovery::fnReplayPendingEntry(TSqliteConnection& connection, const ordered_json& entry)
{
    TSqliteStatement query;
    TSqliteResult read = connection.fnPrepare(
        QStringLiteral("SELECT menu_id,use_yn,proc_yn FROM tbl_meal_ticket_info WHERE biz_reg_no=:b AND "
                       "patsto_no=:p AND meal_tckt_no=:n"),
        query);
    if (read)
        read = fnBindKey(query, entry);
    bool row = false;
    if (read)
        read = query.fnStep(row);
    if (!read)
        return TRecoveryResult::fnFrom(read);
    // The INSERT sets use_yn to the literal 1. Every other column comes from the entry through
    // fnBindEntry.
    if (!row)
        return fnWriteOneRow(
            connection,
            QStringLiteral("INSERT INTO tbl_meal_ticket_info (biz_reg_no,patsto_no,meal_tckt_no,ord_id,ord_no,"
                           "meal_tckt_use_vld_term,menu_amt,menu_id,menu_nm,qr_checksum,scandata_yn,use_yn,use_dt,"
                           "use_tm,proc_yn,proc_dt,proc_tm,result_code,result_message) VALUES (:b,:p,:n,:oi,:on,:vt,"
                           ":ma,:mi,:mn,:qr,:sd,1,:ud,:ut,:py,:pd,:pt,:rc,:rm)"),
            entry);
    // Column 1 is use_yn. A use_yn stored as the text '1' does not count here, so such a row goes
    // to the unused-row update, whose IS NOT 1 guard then matches no row.
    if (fnIsNumber(query, 1, 1)) {
        // The database already holds the use; only a report made meanwhile is carried over.
        if (fnValue(entry, "proc_yn") != QLatin1String("1") || !fnIsNumber(query, 2, 0))
            return {};
        return fnWriteOneRow(connection,
                             QStringLiteral("UPDATE tbl_meal_ticket_info SET proc_yn=1,proc_dt=:pd,proc_tm=:pt WHERE "
                                            "biz_reg_no=:b AND patsto_no=:p AND meal_tckt_no=:n AND use_yn=1"),
                             entry);
    }
    // The row as just read: an unused row whose use_yn is 0, NULL or anything else.
    return fnWriteOneRow(
        connection,
        QStringLiteral("UPDATE tbl_meal_ticket_info SET menu_id=:mi,menu_nm=:mn,qr_checksum=:qr,scandata_yn=:sd,"
                       "use_yn=1,use_dt=:ud,use_tm=:ut,proc_yn=:py,proc_dt=:pd,proc_tm=:pt,result_code=:rc,"
                       "result_message=:rm WHERE biz_reg_no=:b AND patsto_no=:p AND meal_tckt_no=:n AND "
                       "use_yn IS NOT 1"),
        entry);
}

// Resets a used row of the key back to unused and deletes its scan rows. With use_dt and use_tm
// both set, only the use at that date and time is reset.
TRecoveryResult TSQLiteRecovery::fnApplyPendingCancel(TSqliteConnection& connection, const ordered_json& cancel)
{
    // Both dates must be empty for the cancel to match any use. A cancel with only one of them set
    // still adds the date condition.
    const bool anyUse = fnValue(cancel, "use_dt").isEmpty() && fnValue(cancel, "use_tm").isEmpty();
    TSqliteStatement reset;
    TSqliteResult result = connection.fnPrepare(
        QStringLiteral("UPDATE tbl_meal_ticket_info SET scandata_yn=0,use_yn=0,proc_yn=0,use_dt='',use_tm='',"
                       "proc_dt='',proc_tm='',result_code='',result_message='' WHERE biz_reg_no=:b AND "
                       "patsto_no=:p AND meal_tckt_no=:n AND use_yn=1") +
            (anyUse ? QString() : QStringLiteral(" AND use_dt=:ud AND use_tm=:ut")),
        reset);
    if (result)
        result = fnBindEntry(reset, cancel);
    if (result)
        result = reset.fnRun();
    if (!result)
        return TRecoveryResult::fnFrom(result);
    // The zero-leftover row goes with the use it belonged to, as in the cancel itself.
    if (reset.fnChanges() == 0 && !anyUse)
        return {};
    TSqliteStatement remove;
    result = connection.fnPrepare(QStringLiteral("DELETE FROM tbl_meal_ticket_esg_scan_info WHERE biz_reg_no=:b AND "
                                                 "patsto_no=:p AND meal_tckt_no=:n"),
                                  remove);
    if (result)
        result = fnBindKey(remove, cancel);
    if (result)
        result = remove.fnRun();
    return TRecoveryResult::fnFrom(result);
}

// Applies every waiting use and then every cancel in one database transaction. The backup is
// published and the transaction committed, and only then is the pending store cleared. An empty
// store returns success without opening the database.
TRecoveryResult TSQLiteRecovery::ReplayPendingUses()
{
    std::lock_guard<std::recursive_mutex> guard(FLock);
    ordered_json payload;
    if (TRecoveryResult loaded = LoadPending(payload); !loaded)
        return loaded;
    // The database is not opened when there is nothing to replay.
    if (payload.at("entries").empty() && fnCancels(payload).empty())
        return {};
    {
        TSqliteConnection connection;
        if (TRecoveryResult opened = OpenDirect(FPath, false, connection); !opened)
            return opened;
        TSqliteTransaction transaction(connection);
        TRecoveryResult result = TRecoveryResult::fnFrom(transaction.fnBegin());
        for (const ordered_json& entry : payload.at("entries")) {
            if (!result)
                break;
            result = fnReplayPendingEntry(connection, entry);
        }
        // After the uses: a cancel resets only the use it was made for.
        for (const ordered_json& cancel : fnCancels(payload)) {
            if (!result)
                break;
            result = fnApplyPendingCancel(connection, cancel);
        }
        // The backup is published inside the open transaction, before commit. A failure there
        // rolls back the replayed uses and leaves the pending file unchanged.
        if (result)
            result = PublishBackup(connection);
        if (result)
            result = RecoveryPhase(QStringLiteral("pending-before-db-commit"));
        if (result)
            result = TRecoveryResult::fnFrom(transaction.fnCommit());
        if (!result)
            return result;
        // FReady is set only after the commit has succeeded.
        FReady = true;
        if (TRecoveryResult phase = RecoveryPhase(QStringLiteral("pending-after-db-commit")); !phase)
            return phase;
    }
    // The pending file is cleared last. If this save fails after the commit, the entries stay on
    // disk, and a later replay finds those rows already used.
    return SavePending(fnEmptyPayload());
}
