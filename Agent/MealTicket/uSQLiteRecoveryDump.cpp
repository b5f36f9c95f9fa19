// Canonical dump of the database, database checks and backup publication.
#include "Agent/MealTicket/uSQLiteRecovery.h"

#include <algorithm>
#include <cerrno>
#include <limits>

#include <QFile>
#include <QFileInfo>

#include "Agent/MealTicket/uRecoveryJson.h"

namespace {

// The state table's name; the dump leaves it out, so the backup's digest never covers the row that
// records that digest.
const QLatin1String cStateTable("__pca_recovery_state");

// Wraps one of the layer's Latin-1 messages as a refusal of kind rkRecovery, not as a database or
// file error.
TRecoveryResult fnRecovery(const char* message)
{
    return TRecoveryResult::fnRecovery(QString::fromLatin1(message));
}

// Runs a query and hands each row to the visitor.
TRecoveryResult fnForEachRow(TSqliteConnection& connection, const QString& sql,
                             const std::function<TRecoveryResult(const TSqliteStatement&)>& visit)
{
    // A query that yields no rows returns success without calling the visitor; the first failing
    // prepare, step or visit ends the loop and is returned as it is.
    TSqliteStatement query;
    if (TSqliteResult prepared = connection.fnPrepare(sql, query); !prepared)
        return TRecoveryResult::fnFrom(prepared);
    for (;;) {
        bool row = false;
        if (TSqliteResult stepped = query.fnStep(row); !stepped)
            return TRecoveryResult::fnFrom(stepped);
        if (!row)
            return {};
        if (TRecoveryResult visited = visit(query); !visited)
            return visited;
    }
}

TRecoveryResult fnExecute(TSqliteConnection& connection, const QString& sql)
{
    return TRecoveryResult::fnFrom(connection.fnExecute(sql));
}

// Accepts only text that toLongLong reads whole and that has no surrounding whitespace: "42" gives
// 42, while "", " 42" and "4x" are refused.
bool fnParseInt64(const QString& text, int64_t& value)
{
    bool ok = false;
    value = text.toLongLong(&ok);
    return ok && !text.isEmpty() && text.trimmed() == text;
}

// The column names of a table, in order.
TRecoveryResult fnTableColumns(TSqliteConnection& connection, const QString& table, QStringList& names,
                               std::vector<int>* keyPositions = nullptr)
{
    names.clear();
    return fnForEachRow(connection, QStringLiteral("PRAGMA table_info(") + QuoteIdentifier(table) + QLatin1Char(')'),
                        [&](const TSqliteStatement& row) {
                            names.append(row.fnColumnText(1));
                            if (keyPositions != nullptr)
                                keyPositions->push_back(static_cast<int>(row.fnColumnInt64(5)));
                            return TRecoveryResult{};
                        });
}

// Writes one INSERT statement per row. Every selected expression already yields the text of an SQL
// literal, so each row's values are only joined into the statement.
TRecoveryResult fnAppendRows(TSqliteConnection& connection, const QString& table, const QString& tableSql,
                             TRecoveryJsonWriter& writer)
{
    QStringList names;
    if (TRecoveryResult read = fnTableColumns(connection, table, names); !read)
        return read;
    QStringList columns;
    QStringList values;
    // Any table whose SQL holds "WITHOUT ROWID", in any case, is dumped without a rowid. Every
    // other table carries its rowid, so that a replay keeps the same row identities.
    if (!tableSql.toUpper().contains(QLatin1String("WITHOUT ROWID"))) {
        QString alias;
        // The first of the three rowid names that no column uses is taken. With a column named
        // rowid, the dump addresses the rowid as "_rowid_".
        for (const char* candidate : {"rowid", "_rowid_", "oid"}) {
            if (!names.contains(QLatin1String(candidate), Qt::CaseInsensitive)) {
                alias = QLatin1String(candidate);
                break;
            }
        }
        // When columns take all three names, the rowid cannot be read, and the table is refused
        // rather than dumped without it.
        if (alias.isEmpty())
            return fnRecovery("All SQLite rowid aliases are shadowed");
        columns.append(QuoteIdentifier(alias));
        values.append(QStringLiteral("quote(") + QuoteIdentifier(alias) + QLatin1Char(')'));
    }
    for (const QString& name : names) {
        columns.append(QuoteIdentifier(name));
        values.append(fnDumpValueExpression(QuoteIdentifier(name)));
    }
    QStringList order;
    // The rows are ordered by every selected expression by position (ORDER BY 1,2,…,n), so the
    // same content always dumps in the same order and gives the same digest.
    for (qsizetype i = 1; i <= values.size(); ++i)
        order.append(QString::number(i));
    const QString quotedTable = QuoteIdentifier(table);
    const QString insertStart = QStringLiteral("INSERT INTO ") + quotedTable + QLatin1Char('(') +
                                columns.join(QLatin1Char(',')) + QStringLiteral(") VALUES (");
    return fnForEachRow(connection,
                        QStringLiteral("SELECT ") + values.join(QLatin1Char(',')) + QStringLiteral(" FROM ") +
                            quotedTable + QStringLiteral(" ORDER BY ") + order.join(QLatin1Char(',')),
                        [&](const TSqliteStatement& row) {
                            QStringList literals;
                            for (int i = 0; i < row.fnColumnCount(); ++i)
                                literals.append(row.fnColumnText(i));
                            writer.prString(insertStart + literals.join(QLatin1Char(',')) + QLatin1Char(')'));
                            return TRecoveryResult{};
                        });
}

// A table that does not exist passes. An existing table needs exactly biz_reg_no, patsto_no and
// meal_tckt_no as its key, in that order and spelled exactly so. Its other required columns match
// in any case.
TRecoveryResult fnCheckMealTicketTable(TSqliteConnection& connection, const QString& table,
                                       const QStringList& requiredColumns, const char* missingMessage)
{
    QStringList names;
    std::vector<int> keys;
    if (TRecoveryResult read = fnTableColumns(connection, table, names, &keys); !read)
        return read;
    if (names.isEmpty())
        return {};
    static const char* const cKeyNames[] = {"biz_reg_no", "patsto_no", "meal_tckt_no"};
    int keyCount = 0;
    for (qsizetype i = 0; i < names.size(); ++i) {
        // The positions run in step with the names because both were appended in the same
        // table_info row.
        const int position = keys[static_cast<size_t>(i)];
        if (position < 1)
            continue;
        // A key column at position 4 or more, or a key in another order (patsto_no first, say), is
        // incompatible. A key with fewer than three columns fails the count below.
        if (position > 3 || names[i] != QLatin1String(cKeyNames[position - 1]))
            return fnRecovery("Incompatible meal-ticket primary key");
        ++keyCount;
    }
    if (keyCount < 3)
        return fnRecovery("Missing meal-ticket primary key");
    for (const QString& column : requiredColumns) {
        if (!names.contains(column, Qt::CaseInsensitive))
            return TRecoveryResult::fnRecovery(missingMessage != nullptr ? QString::fromLatin1(missingMessage)
                                                                         : QStringLiteral("Missing meal-ticket column: ") + column);
    }
    return {};
}

}  // namespace

// Text becomes the hex of its stored bytes cast back, so the exact bytes round-trip: 'ab' in UTF-8
// gives CAST(X'6162' AS TEXT). A real beyond the largest finite double becomes 9.0e999, a literal
// too large to read back as anything but infinity. Integers and NULL go through quote().
QString fnDumpValueExpression(const QString& q)
{
    return QStringLiteral("CASE typeof(") + q + QStringLiteral(") WHEN 'text' THEN 'CAST(X'''||hex(CAST(") + q +
           QStringLiteral(" AS BLOB))||''' AS TEXT)' WHEN 'blob' THEN 'X'''||hex(") + q +
           QStringLiteral(")||'''' WHEN 'real' THEN CASE WHEN ") + q +
           QStringLiteral(">1.7976931348623157e308 THEN '9.0e999' WHEN ") + q +
           QStringLiteral("<-1.7976931348623157e308 THEN '-9.0e999' ELSE quote(") + q +
           QStringLiteral(") END ELSE quote(") + q + QStringLiteral(") END");
}

// Only the first column of the first row is read. With no row, or a row with no columns, the value
// stays empty while the result is success, so callers compare the text, for example with "1".
TRecoveryResult QueryScalar(TSqliteConnection& connection, const QString& sql, QString& value)
{
    value.clear();
    TSqliteStatement query;
    if (TSqliteResult prepared = connection.fnPrepare(sql, query); !prepared)
        return TRecoveryResult::fnFrom(prepared);
    bool row = false;
    if (TSqliteResult stepped = query.fnStep(row); !stepped)
        return TRecoveryResult::fnFrom(stepped);
    if (row && query.fnColumnCount() > 0)
        value = query.fnColumnText(0);
    return {};
}

TRecoveryResult StateTableExists(TSqliteConnection& connection, bool& exists)
{
    // Asked before every protected write: kept by the connection.
    exists = false;
    // The cached statement is reset on every path, the failing ones included, so its next use
    // starts afresh. The null check covers a prepare that failed before handing back a statement.
    TSqliteStatement* query = nullptr;
    TSqliteResult result = connection.fnPrepareCached(
        QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='table' AND name=") + QuoteSqlString(cStateTable),
        query);
    bool row = false;
    if (result)
        result = query->fnStep(row);
    // The table exists only when the count reads exactly "1".
    if (result && row)
        exists = query->fnColumnText(0) == QLatin1String("1");
    if (query != nullptr)
        query->prReset();
    return TRecoveryResult::fnFrom(result);
}

TRecoveryResult WriteRecoveryState(TSqliteConnection& connection, const TBackupPayload& payload, const QString& digest)
{
    bool exists = false;
    if (TRecoveryResult checked = StateTableExists(connection, exists); !checked)
        return checked;
    // The table is created on first use. CHECK(id=1) allows one row only, which INSERT OR REPLACE
    // then overwrites, and the format is always written as 1.
    if (!exists) {
        if (TRecoveryResult created = fnExecute(
                connection, QStringLiteral("CREATE TABLE __pca_recovery_state (id INTEGER PRIMARY KEY CHECK(id=1), "
                                           "format INTEGER NOT NULL, sequence INTEGER NOT NULL, token TEXT NOT NULL, "
                                           "digest TEXT NOT NULL)"));
            !created)
            return created;
    }
    TSqliteStatement insert;
    TSqliteResult result = connection.fnPrepare(
        QStringLiteral("INSERT OR REPLACE INTO __pca_recovery_state(id,format,sequence,token,digest) "
                       "VALUES (1,:f,:s,:t,:d)"),
        insert);
    // Each bind runs only while every earlier step has succeeded, so the first failure is the one
    // reported.
    if (result)
        result = insert.fnBind(QStringLiteral(":f"), int64_t{1});
    if (result)
        result = insert.fnBind(QStringLiteral(":s"), payload.FSequence);
    if (result)
        result = insert.fnBind(QStringLiteral(":t"), payload.FToken);
    if (result)
        result = insert.fnBind(QStringLiteral(":d"), digest);
    if (result)
        result = insert.fnRun();
    return TRecoveryResult::fnFrom(result);
}

TRecoveryResult RecoveryStateMatches(TSqliteConnection& connection, const QString& token, const QString& digest,
                                     int64_t sequence, bool& matches)
{
    // A missing table, or a row count other than one, leaves matches false while still returning
    // success. Only a database error comes back as a failure.
    matches = false;
    bool exists = false;
    if (TRecoveryResult checked = StateTableExists(connection, exists); !checked || !exists)
        return checked;
    QString count;
    if (TRecoveryResult counted = QueryScalar(connection, QStringLiteral("SELECT count(*) FROM __pca_recovery_state"),
                                              count);
        !counted || count != QLatin1String("1"))
        return counted;
    return fnForEachRow(connection,
                        QStringLiteral("SELECT format,sequence,token,digest FROM __pca_recovery_state WHERE id=1"),
                        [&](const TSqliteStatement& row) {
                            // The sequence is compared as text, so a sequence of 42 matches a
                            // stored "42" only.
                            matches = row.fnColumnText(0) == QLatin1String("1") &&
                                      row.fnColumnText(1) == QString::number(sequence) &&
                                      row.fnColumnText(2) == token && row.fnColumnText(3) == digest;
                            return TRecoveryResult{};
                        });
}

TRecoveryResult RecoveryStateMatchesPayload(TSqliteConnection& connection, const TBackupPayload& payload,
                                            const QString& digest, bool& matches)
{
    return RecoveryStateMatches(connection, payload.FToken, digest, payload.FSequence, matches);
}

TRecoveryResult TSQLiteRecovery::fnReadHead(TSqliteConnection& connection, int64_t& sequence, QString& digest)
{
    // Read before every protected write: kept by the connection. The row is
    // unique (id=1), so one step reads it all.
    QString format;
    QString sequenceText;
    TSqliteStatement* query = nullptr;
    TSqliteResult result = connection.fnPrepareCached(
        QStringLiteral("SELECT format,sequence,digest FROM __pca_recovery_state WHERE id=1"), query);
    bool row = false;
    if (result)
        result = query->fnStep(row);
    // With no row, the format stays empty, so a missing row is refused as an unsupported state
    // below. The digest is then left as the caller passed it.
    if (result && row) {
        format = query->fnColumnText(0);
        sequenceText = query->fnColumnText(1);
        digest = query->fnColumnText(2);
    }
    if (query != nullptr)
        query->prReset();
    if (!result)
        return TRecoveryResult::fnFrom(result);
    if (format != QLatin1String("1") || !fnParseInt64(sequenceText, sequence))
        return fnRecovery("Unsupported database recovery state");
    // The highest sequence is refused because the next protected write would need the sequence
    // after it.
    if (sequence == std::numeric_limits<int64_t>::max())
        return fnRecovery("Recovery sequence exhausted");
    return {};
}

TRecoveryResult TSQLiteRecovery::BuildPayload(TSqliteConnection& connection, const QString& token,
                                              const QString& parent, int64_t sequence, QString& payloadText)
{
    TRecoveryJsonWriter writer;
    writer.prBeginObject();
    writer.prKey(QStringLiteral("format"));
    writer.prNumber(1);
    writer.prKey(QStringLiteral("sequence"));
    writer.prString(QString::number(sequence));
    writer.prKey(QStringLiteral("token"));
    writer.prString(token);
    writer.prKey(QStringLiteral("parent"));
    writer.prString(parent);
    for (const char* pragma : {"user_version", "application_id", "encoding"}) {
        QString value;
        if (TRecoveryResult read = QueryScalar(connection, QStringLiteral("PRAGMA ") + QLatin1String(pragma), value);
            !read)
            return read;
        writer.prKey(QLatin1String(pragma));
        writer.prString(value);
    }
    writer.prKey(QStringLiteral("statements"));
    writer.prBeginArray();

    // The tables are collected while their CREATE statements are written. Their rows follow in a
    // second pass, so a replay creates every table before the first INSERT.
    QList<std::pair<QString, QString>> tables;
    TRecoveryResult result = fnForEachRow(
        connection,
        QStringLiteral("SELECT name,sql FROM sqlite_master WHERE type='table' AND substr(name,1,7)<>'sqlite_' AND "
                       "name<>") +
            QuoteSqlString(cStateTable) + QStringLiteral(" ORDER BY name"),
        [&](const TSqliteStatement& row) {
            tables.append({row.fnColumnText(0), row.fnColumnText(1)});
            // A virtual table stops the dump at once, since its rows cannot be restored by plain
            // INSERTs.
            if (row.fnColumnText(1).toUpper().contains(QLatin1String("CREATE VIRTUAL")))
                return fnRecovery("Virtual tables need an explicit recovery adapter");
            writer.prString(row.fnColumnText(1));
            return TRecoveryResult{};
        });
    for (qsizetype i = 0; result && i < tables.size(); ++i)
        result = fnAppendRows(connection, tables[i].first, tables[i].second, writer);
    // sqlite_sequence exists only after a table used AUTOINCREMENT. Its rows are reset and written
    // after the INSERTs, which may have moved the counters during a replay, so the replay ends
    // with the dumped counters.
    QString sequenceTable;
    if (result)
        result = QueryScalar(connection, QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name='sqlite_sequence'"),
                             sequenceTable);
    if (result && sequenceTable == QLatin1String("1")) {
        writer.prString(QStringLiteral("DELETE FROM sqlite_sequence"));
        result = fnForEachRow(connection, QStringLiteral("SELECT name,seq FROM sqlite_sequence ORDER BY name"),
                              [&](const TSqliteStatement& row) {
                                  writer.prString(QStringLiteral("INSERT INTO sqlite_sequence(name,seq) VALUES (") +
                                                  QuoteSqlString(row.fnColumnText(0)) + QLatin1Char(',') +
                                                  row.fnColumnText(1) + QLatin1Char(')'));
                                  return TRecoveryResult{};
                              });
    }
    // Indexes, views and triggers come last, so triggers do not fire during the INSERTs of a
    // replay. "sql IS NOT NULL" skips the automatic indexes, which have no SQL to replay.
    if (result)
        result = fnForEachRow(connection,
                              QStringLiteral("SELECT sql FROM sqlite_master WHERE type IN ('index','view','trigger') "
                                             "AND sql IS NOT NULL ORDER BY type,name"),
                              [&](const TSqliteStatement& row) {
                                  writer.prString(row.fnColumnText(0));
                                  return TRecoveryResult{};
                              });
    // On failure the writer is dropped half-written and payloadText is left untouched.
    if (!result)
        return result;
    writer.prEndArray();
    writer.prEndObject();
    payloadText = writer.fnText();
    return {};
}

void TSQLiteRecovery::prKnowBackup(const QString& digest)
{
    // When the stamp cannot be read or the file is absent, nothing is known. The digest is still
    // stored but stays unused until a later call succeeds.
    FKnownBackup = static_cast<bool>(fnFileStamp(FBackup, FKnownBackupStamp)) && FKnownBackupStamp.FExists;
    FKnownBackupDigest = digest;
}

QString TSQLiteRecovery::fnKnownBackupDigest() const
{
    TFileStamp stamp;
    // Empty whenever the file's stamp changed since prKnowBackup: the file may then be another
    // backup, and the caller has to read it.
    if (!FKnownBackup || !fnFileStamp(FBackup, stamp) || stamp != FKnownBackupStamp)
        return {};
    return FKnownBackupDigest;
}

namespace {

// The journal's first line (without its line feed) and the bytes that end
// its verified prefix of the given size, read without the middle.
bool fnReadJournalEnds(const QString& path, int64_t size, qsizetype tailBytes, QByteArray& first, QByteArray& tail)
{
    QFile file(path);
    // The file may be longer than the size, holding bytes beyond the verified prefix, but never
    // shorter. The first line must end inside the prefix.
    if (!file.open(QIODevice::ReadOnly) || file.size() < size)
        return false;
    first = file.readLine();
    if (!first.endsWith('\n') || first.size() > size)
        return false;
    first.chop(1);
    // With a size of 500 and a tail of 80 bytes, bytes 420 to 499 are read. A tail longer than the
    // prefix reads the prefix from its start.
    const int64_t from = std::max<int64_t>(0, size - tailBytes);
    if (!file.seek(from))
        return false;
    tail = file.read(size - from);
    return tail.size() == size - from;
}

// The link of a second name failed because the file system has none.
bool fnHasNoSecondNames(const TFileResult& linked)
{
    // Only a failed link whose errno says the file system gives no second name counts. Every other
    // failure is passed on by the caller.
    return linked.FMessage.startsWith(QLatin1String("link ")) &&
           (linked.FErrno == EPERM || linked.FErrno == EMLINK || linked.FErrno == EXDEV ||
            linked.FErrno == ENOTSUP || linked.FErrno == ENOSYS);
}

}  // namespace

TRecoveryResult TSQLiteRecovery::fnSavePreviousGeneration(const QString& parent)
{
    // With no backup on disk there is no generation to keep as the previous one.
    if (!QFileInfo::exists(FBackup))
        return {};
    // The head the files on disk end at: the backup known to this process,
    // or the last line of the journal as this object wrote it, after a first
    // line that follows that backup. Only when neither tells is the backup
    // read and the journal checked whole.
    const QString known = fnKnownBackupDigest();
    bool headMatches = false;
    // An empty journal means the head is the known backup itself, so the backup must be the
    // parent.
    if (!known.isEmpty() && FJournalSize == 0) {
        headMatches = known == parent;
    } else if (!known.isEmpty() && FJournalSize > 0) {
        // These are the exact bytes a journal line ends with when its last member, sha256, is the
        // parent. Comparing them, with the first line chained on the known backup, avoids reading
        // the middle of the journal.
        const QByteArray end = "\",\"sha256\":\"" + parent.toLatin1() + "\"}\n";
        QByteArray first;
        QByteArray tail;
        TJournalEntry entry;
        headMatches = fnReadJournalEnds(FJournal, FJournalSize, end.size(), first, tail) && tail == end &&
                      fnReadJournalLine(first, entry) && entry.FParent == known;
    }
    // A journal size of -1 (unknown) also reaches the full check here: the backup is read whole
    // and the journal checked without allowing a cut tail.
    if (!headMatches) {
        TBackupPayload payload;
        QString digest;
        if (TRecoveryResult loaded = LoadBackup(FBackup, payload, digest); !loaded)
            return loaded;
        TJournalLoad journal;
        if (TRecoveryResult loaded = LoadJournal(payload, digest, false, journal); !loaded)
            return loaded;
        // The chain on disk must end exactly at the head the database names; any other end means
        // the files were changed outside protected writes.
        if (journal.FHeadDigest != parent)
            return fnRecovery("Recovery backup changed outside protected writes");
        prKnowBackup(digest);
    }
    // The backup is only ever replaced whole, never written in place, so the
    // previous generation can share its bytes instead of copying them. So can
    // the journal's, which the publication replaces next: until then both
    // names hold the history of the current backup, the previous one included.
    for (const auto& [current, suffix] : {std::pair{&FBackup, ".recovery.previous.json"},
                                          std::pair{&FJournal, ".recovery.previous.journal"}}) {
        const QString previous = FPath + QLatin1String(suffix);
        // A missing current file skips the link, and the previous name then gets an empty file as
        // its copy.
        if (QFileInfo::exists(*current)) {
            const TFileResult linked = fnLinkFileReplace(*current, previous);
            if (linked)
                continue;
            // A copy stands in only where the file system has no second
            // names; a rename or a flush that failed is not tried again as
            // if it had left the disk as it was.
            if (!fnHasNoSecondNames(linked))
                return TRecoveryResult::fnFrom(linked);
        }
        QByteArray bytes;
        if (QFileInfo::exists(*current)) {
            if (TFileResult read = fnReadWholeFile(*current, bytes); !read)
                return TRecoveryResult::fnFrom(read);
        }
        if (TRecoveryResult written = WriteFileAtomic(previous, bytes); !written)
            return written;
    }
    return {};
}

TRecoveryResult TSQLiteRecovery::PublishBackup(TSqliteConnection& connection)
{
    QString parent;
    int64_t sequence = 0;
    // Without a state table this is the first publication: sequence 0 and an empty parent.
    // Otherwise the new backup follows the database's head, one sequence on.
    bool exists = false;
    if (TRecoveryResult checked = StateTableExists(connection, exists); !checked)
        return checked;
    if (exists) {
        if (TRecoveryResult head = fnReadHead(connection, sequence, parent); !head)
            return head;
        ++sequence;
    }
    TBackupPayload payload;
    payload.FSequence = sequence;
    payload.FToken = NewRecoveryToken();
    QString payloadText;
    if (TRecoveryResult built = BuildPayload(connection, payload.FToken, parent, sequence, payloadText); !built)
        return built;
    const QString digest = fnRecoveryDigest(payloadText);
    // The state row is written into the caller's connection before any file is touched. Rebaseline
    // commits that row only after every later step has succeeded.
    if (TRecoveryResult written = WriteRecoveryState(connection, payload, digest); !written)
        return written;
    // The previous generation is kept before the backup's name is replaced, so the old history
    // stays readable if the write below is cut short.
    if (TRecoveryResult saved = fnSavePreviousGeneration(parent); !saved)
        return saved;
    if (TRecoveryResult phase = RecoveryPhase(QStringLiteral("before-publish")); !phase)
        return phase;
    const QByteArray backupBytes = fnRecoveryEnvelope(payloadText, digest).toUtf8();
    payloadText.clear();
    bool moving = false;
    const TRecoveryResult written = WriteFileAtomic(FBackup, backupBytes, moving);
    // From its rename on, the backup on disk may be the new one whatever the
    // result says, and the journal still the old one's: the store stops
    // until Prepare has looked at what is there.
    if (moving)
        FReady = false;
    if (!written)
        return written;
    if (TRecoveryResult phase = RecoveryPhase(QStringLiteral("after-publish")); !phase)
        return phase;
    // Read back whole: the very bytes written carry the very digest.
    QByteArray reread;
    if (TFileResult read = fnReadWholeFile(FBackup, reread); !read)
        return TRecoveryResult::fnFrom(read);
    if (reread != backupBytes)
        return fnRecovery("Recovery publication verification failed");
    prKnowBackup(digest);
    // Only after the new backup was read back is the journal emptied, and its size and line count
    // reset to match.
    if (TRecoveryResult emptied = WriteTextAtomic(FJournal, QString()); !emptied)
        return emptied;
    FJournalSize = 0;
    FJournalCount = 0;
    return {};
}

TRecoveryResult TSQLiteRecovery::Rebaseline(bool dropState)
{
    // Opens its own connection; the state row and the new backup are committed together only when
    // every step has succeeded.
    TSqliteConnection connection;
    if (TRecoveryResult opened = OpenDirect(FPath, false, connection); !opened)
        return opened;
    TSqliteTransaction transaction(connection);
    TRecoveryResult result = TRecoveryResult::fnFrom(transaction.fnBegin());
    // With dropState, the old head is gone, so PublishBackup starts a new history at sequence 0
    // with an empty parent.
    if (result && dropState)
        result = fnExecute(connection, QStringLiteral("DROP TABLE IF EXISTS __pca_recovery_state"));
    if (result)
        result = PublishBackup(connection);
    if (result)
        result = TRecoveryResult::fnFrom(transaction.fnCommit());
    return result;
}

TRecoveryResult TSQLiteRecovery::ReplayJournalEntry(TSqliteConnection& connection, const TJournalEntry& entry)
{
    for (const TJournalStatement& statement : entry.FStatements) {
        TSqliteStatement query;
        TSqliteResult result = connection.fnPrepare(statement.FSql, query);
        if (result)
            result = query.fnRun();
        if (!result)
            return TRecoveryResult::fnFrom(result);
        // Each statement must change as many rows as it did when it was journaled: an UPDATE
        // recorded with 1 row that changes 0 on replay means the database has drifted, and it is
        // refused.
        if (query.fnChanges() != statement.FRows)
            return fnRecovery("Recovery journal replay differs from the original write");
    }
    return {};
}

TRecoveryResult TSQLiteRecovery::ReplayJournalEntries(TSqliteConnection& connection, const TJournalEntries& entries)
{
    for (const TJournalEntry& entry : entries) {
        if (TRecoveryResult replayed = ReplayJournalEntry(connection, entry); !replayed)
            return replayed;
    }
    return {};
}

TJournalEntries TSQLiteRecovery::CopyJournalPrefix(const TJournalEntries& entries, size_t count)
{
    // The count is clamped to the entries held: a count of 10 with 4 entries copies all 4, and a
    // count of 0 copies none.
    return TJournalEntries(entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(std::min(count, entries.size())));
}

void TSQLiteRecovery::AddJournalStatement(TJournalStatements& statements, const QString& sql, int64_t rows)
{
    statements.push_back(TJournalStatement{sql, rows});
}

bool TSQLiteRecovery::MatchesBackup(TSqliteConnection& connection, const TBackupPayload& payload,
                                    const TJournalEntries& entries, const QString& backupDigest)
{
    QString live;
    // The live database is dumped with the backup's own header values, so only the content can
    // make the digests differ. Any failure answers false, without telling which step failed.
    if (!BuildPayload(connection, payload.FToken, payload.FParent, payload.FSequence, live))
        return false;
    if (entries.empty())
        return fnRecoveryDigest(live) == backupDigest;
    // A payload whose statements were not all strings cannot be replayed, so it never matches once
    // entries are involved.
    if (!payload.FStatementsAreTexts)
        return false;
    TSqliteConnection memory;
    if (!OpenDirect(QStringLiteral(":memory:"), true, memory))
        return false;
    TSqliteTransaction transaction(memory);
    // The encoding is set before any table exists, the only time SQLite accepts a change of
    // encoding. Foreign keys are off because the tables' rows are inserted in name order, not in
    // reference order.
    TRecoveryResult result = fnExecute(memory, QStringLiteral("PRAGMA encoding=") + QuoteSqlString(payload.FEncoding));
    if (result)
        result = fnExecute(memory, QStringLiteral("PRAGMA foreign_keys=OFF"));
    if (result)
        result = TRecoveryResult::fnFrom(transaction.fnBegin());
    for (qsizetype i = 0; result && i < payload.FStatements.size(); ++i)
        result = fnExecute(memory, payload.FStatements[i]);
    if (result)
        result = ReplayJournalEntries(memory, entries);
    if (result)
        result = fnExecute(memory, QStringLiteral("PRAGMA user_version=") + QString::number(payload.FUserVersion));
    if (result)
        result = fnExecute(memory, QStringLiteral("PRAGMA application_id=") + QString::number(payload.FApplicationId));
    if (result)
        result = TRecoveryResult::fnFrom(transaction.fnCommit());
    QString rebuilt;
    if (!result || !BuildPayload(memory, payload.FToken, payload.FParent, payload.FSequence, rebuilt))
        return false;
    return fnRecoveryDigest(live) == fnRecoveryDigest(rebuilt);
}

TRecoveryResult TSQLiteRecovery::VerifyDatabase(TSqliteConnection& connection)
{
    int rows = 0;
    QString first;
    TRecoveryResult result = fnForEachRow(connection, QStringLiteral("PRAGMA integrity_check"),
                                          [&](const TSqliteStatement& row) {
                                              // A sound database gives integrity_check a single
                                              // "ok" row; any other first row, or more than one
                                              // row, is a failure.
                                              if (++rows == 1)
                                                  first = row.fnColumnText(0);
                                              return TRecoveryResult{};
                                          });
    if (!result)
        return result;
    if (rows == 0 || first != QLatin1String("ok"))
        return fnRecovery("SQLite integrity_check failed");
    if (rows > 1)
        return fnRecovery("SQLite integrity_check reported multiple errors");
    bool foreignKeyRow = false;
    // Any row from foreign_key_check is a violation, so the first row found is enough to fail.
    result = fnForEachRow(connection, QStringLiteral("PRAGMA foreign_key_check"), [&](const TSqliteStatement&) {
        foreignKeyRow = true;
        return TRecoveryResult{};
    });
    if (!result)
        return result;
    if (foreignKeyRow)
        return fnRecovery("SQLite foreign_key_check failed");
    static const QStringList cTicketColumns = {
        QStringLiteral("biz_reg_no"), QStringLiteral("patsto_no"), QStringLiteral("meal_tckt_no"),
        QStringLiteral("ord_id"), QStringLiteral("ord_no"), QStringLiteral("meal_tckt_use_vld_term"),
        QStringLiteral("menu_amt"), QStringLiteral("menu_id"), QStringLiteral("menu_nm"),
        QStringLiteral("qr_checksum"), QStringLiteral("scandata_yn"), QStringLiteral("use_yn"),
        QStringLiteral("use_dt"), QStringLiteral("use_tm"), QStringLiteral("proc_yn"), QStringLiteral("proc_dt"),
        QStringLiteral("proc_tm"), QStringLiteral("result_code"), QStringLiteral("result_message")};
    // Both ticket tables pass when absent, but not when present with another key or without the
    // columns listed.
    if (result = fnCheckMealTicketTable(connection, QStringLiteral("tbl_meal_ticket_info"), cTicketColumns, nullptr);
        !result)
        return result;
    return fnCheckMealTicketTable(connection, QStringLiteral("tbl_meal_ticket_esg_scan_info"),
                                  {QStringLiteral("scan_dt"), QStringLiteral("scan_tm")}, "Missing ESG scan columns");
}

TRecoveryResult TSQLiteRecovery::BeginPublication(TPublicationDraft& draft)
{
    // The lock is held while the draft records the journal's offset and opens the snapshot, so no
    // protected write lands between the two.
    std::lock_guard<std::recursive_mutex> guard(FLock);
    if (TRecoveryResult ready = CheckReady(); !ready)
        return ready;
    // A draft needs a known journal size and no open batch; a batch's writes would be neither in
    // the snapshot nor in the journal yet.
    if (FBatchConnection != nullptr || FJournalSize < 0)
        return fnRecovery("Invalid/nested SQLite batch");
    draft = TPublicationDraft();
    draft.FOwner = this;
    draft.FBackupPath = FBackup;
    // The journal lines past this offset are the protected writes made after the snapshot;
    // FinishPublication chains them onto the new backup.
    draft.FJournalOffset = FJournalSize;
    if (TRecoveryResult opened = OpenDirect(FPath, false, draft.FSnapshot); !opened)
        return opened;
    // The first read inside the transaction fixes the snapshot the dump sees.
    TRecoveryResult result = TRecoveryResult::fnFrom(draft.FSnapshot.fnExecute(QStringLiteral("BEGIN")));
    if (result)
        result = fnReadHead(draft.FSnapshot, draft.FSequence, draft.FParent);
    // The generation's token is kept so Finish can tell whether another publication or a restart
    // replaced it meanwhile.
    if (result)
        result = QueryScalar(draft.FSnapshot, QStringLiteral("SELECT token FROM __pca_recovery_state WHERE id=1"),
                             draft.FStateToken);
    // A failed start closes the snapshot's connection, so the draft holds no read transaction.
    if (!result)
        draft.FSnapshot.prClose();
    return result;
}

TRecoveryResult TSQLiteRecovery::BuildPublication(TPublicationDraft& draft)
{
    QString payloadText;
    const QString token = NewRecoveryToken();
    // The new backup follows the snapshot's head: the parent is that head's digest and the
    // sequence is one past it, so that with a head of 7 the draft is 8.
    TRecoveryResult result =
        BuildPayload(draft.FSnapshot, token, draft.FParent, draft.FSequence + 1, payloadText);
    // The read transaction wrote nothing; rolling it back and closing the connection releases the
    // snapshot before the file work.
    draft.FSnapshot.fnExecute(QStringLiteral("ROLLBACK"));
    draft.FSnapshot.prClose();
    if (!result)
        return result;
    draft.FToken = token;
    draft.FDigest = fnRecoveryDigest(payloadText);
    draft.FBytes = fnRecoveryEnvelope(payloadText, draft.FDigest).toUtf8();
    payloadText.clear();
    // A fresh token makes the temporary's name unique beside the backup, and exclusive creation
    // never writes over an existing file.
    draft.FTemporary = draft.FBackupPath + QLatin1Char('.') + NewRecoveryToken() + QStringLiteral(".tmp");
    TDurableFile file;
    TFileResult written = file.fnCreateExclusive(draft.FTemporary);
    if (written)
        written = file.fnWriteFully(draft.FBytes, 0);
    if (written)
        written = file.fnSync();
    file.prClose();
    // Read back whole here, outside any lock: the very bytes written carry
    // the very digest, and moving the file into place changes none of them.
    result = TRecoveryResult::fnFrom(written);
    if (result) {
        QByteArray reread;
        result = TRecoveryResult::fnFrom(fnReadWholeFile(draft.FTemporary, reread));
        if (result && reread != draft.FBytes)
            result = fnRecovery("Recovery publication verification failed");
    }
    draft.FBytes.clear();
    // On any failure the temporary is removed and its name cleared, so FinishPublication later
    // abandons the draft.
    if (!result) {
        QFile::remove(draft.FTemporary);
        draft.FTemporary.clear();
    }
    return result;
}

TRecoveryResult TSQLiteRecovery::FinishPublication(TSqliteConnection& connection, TPublicationDraft& draft,
                                                   bool& done)
{
    std::lock_guard<std::recursive_mutex> guard(FLock);
    done = false;
    // Abandoning removes the draft's file and reports success with done left false, since losing
    // to another publication is not an error.
    const auto abandon = [&draft] {
        if (!draft.FTemporary.isEmpty())
            QFile::remove(draft.FTemporary);
        draft.FTemporary.clear();
        return TRecoveryResult{};
    };
    // A journal shorter than the draft's offset was cut by a publication or restart since the
    // draft. A transaction already open on the connection would leave no way to open this method's
    // own.
    if (draft.FOwner != this || draft.FTemporary.isEmpty() || !FReady || FBatchConnection != nullptr ||
        FJournalSize < draft.FJournalOffset || connection.fnInTransaction())
        return abandon();
    int64_t headSequence = 0;
    QString headDigest;
    QString token;
    TRecoveryResult head = fnReadHead(connection, headSequence, headDigest);
    if (head)
        head = QueryScalar(connection, QStringLiteral("SELECT token FROM __pca_recovery_state WHERE id=1"), token);
    if (!head) {
        abandon();
        return head;
    }
    // A different token means another generation was published since the snapshot.
    if (token != draft.FStateToken)
        return abandon();
    // The protected writes made since the snapshot, chained on after the new
    // backup with the same statements.
    QByteArray journalBytes;
    if (FJournalSize > draft.FJournalOffset) {
        QFile file(FJournal);
        if (!file.open(QIODevice::ReadOnly) || !file.seek(draft.FJournalOffset))
            return abandon();
        journalBytes = file.read(FJournalSize - draft.FJournalOffset);
        if (journalBytes.size() != FJournalSize - draft.FJournalOffset)
            return abandon();
    }
    int64_t sequence = draft.FSequence;
    QString digest = draft.FParent;
    int64_t newSequence = draft.FSequence + 1;
    QString newDigest = draft.FDigest;
    QByteArray newJournal;
    int32_t count = 0;
    for (qsizetype start = 0; start < journalBytes.size();) {
        const qsizetype end = journalBytes.indexOf('\n', start);
        if (end < 0)
            return abandon();
        TJournalEntry entry;
        if (!fnReadJournalLine(journalBytes.mid(start, end - start), entry) || entry.FParent != digest ||
            entry.FSequence != sequence + 1)
            return abandon();
        sequence = entry.FSequence;
        digest = entry.FDigest;
        ++newSequence;
        const QString text = fnJournalEntryText(newSequence, newDigest, entry.FStatements);
        newDigest = fnRecoveryDigest(text);
        newJournal += fnRecoveryEnvelope(text, newDigest).toUtf8() + '\n';
        ++count;
        start = end + 1;
    }
    // The last line read must be the database's head, so every write since the snapshot is in the
    // journal. Otherwise the draft is abandoned.
    if (sequence != headSequence || digest != headDigest)
        return abandon();

    TSqliteTransaction transaction(connection);
    TSqliteStatement state;
    // The state row is moved to the rewritten chain's head inside a transaction that commits only
    // after the backup and the journal are in place.
    TSqliteResult updated = transaction.fnBegin();
    if (updated)
        updated = connection.fnPrepare(
            QStringLiteral("UPDATE __pca_recovery_state SET sequence=:s,token=:t,digest=:d WHERE id=1"), state);
    if (updated)
        updated = state.fnBind(QStringLiteral(":s"), newSequence);
    if (updated)
        updated = state.fnBind(QStringLiteral(":t"), draft.FToken);
    if (updated)
        updated = state.fnBind(QStringLiteral(":d"), newDigest);
    if (updated)
        updated = state.fnRun();
    TRecoveryResult result = TRecoveryResult::fnFrom(updated);
    // The previous generation is saved against the head the database named before this update.
    if (result)
        result = fnSavePreviousGeneration(headDigest);
    if (result)
        result = RecoveryPhase(QStringLiteral("before-publish"));
    if (result) {
        // From the rename on, the backup on disk may be the draft whatever
        // the result says, and the journal still the old backup's: the store
        // stops until Prepare has looked at what is there.
        FReady = false;
        result = TRecoveryResult::fnFrom(fnReplaceFile(draft.FTemporary, FBackup));
        if (result)
            draft.FTemporary.clear();
    }
    if (result)
        result = RecoveryPhase(QStringLiteral("after-publish"));
    if (result) {
        prKnowBackup(draft.FDigest);
        // The known digest is the draft's, whose bytes were verified when built; replacing the
        // file's name changes none of them.
        result = WriteFileAtomic(FJournal, newJournal);
    }
    if (result) {
        FJournalSize = newJournal.size();
        FJournalCount = count;
        result = RecoveryPhase(QStringLiteral("before-db-commit"));
    }
    if (result)
        result = TRecoveryResult::fnFrom(transaction.fnCommit());
    if (result)
        result = RecoveryPhase(QStringLiteral("after-db-commit"));
    // On failure the state row is rolled back and the draft's file removed. Once the rename has
    // begun, FReady stays false until Prepare runs, and a corrupt database stops the store as
    // well.
    if (!result) {
        if (result.fnIsCorrupt())
            FReady = false;
        transaction.prRollback();
        abandon();
        return result;
    }
    // Only a complete publication marks the store ready again after the rename cleared it.
    FReady = true;
    done = true;
    return {};
}
