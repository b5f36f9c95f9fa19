#include <cerrno>
#include <cstring>
#include <utility>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uJSONSetting.h"
#include "Agent/Common/uLog.h"
#include "tests/support/ClockFake.h"
#include "tests/support/TestSupport.h"

namespace {

QByteArray fnReadAll(const QString& path)
{
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

void prWriteAll(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(content);
}

TJson fnParse(const QByteArray& bytes)
{
    return TJson::parse(bytes.cbegin(), bytes.cend(), nullptr, false);
}

// Sets an environment variable for the lifetime of the object.
class TScopedEnv
{
public:
    TScopedEnv(const char* name, const QString& value)
        : FName(name)
        , FHad(qEnvironmentVariableIsSet(name))
        , FOld(qgetenv(name))
    {
        qputenv(name, value.toUtf8());
    }
    ~TScopedEnv()
    {
        if (FHad)
            qputenv(FName, FOld);
        else
            qunsetenv(FName);
    }

private:
    const char* FName;
    bool FHad;
    QByteArray FOld;
};

// The program folder is a folder of the test's own; the log goes there too.
class JSONSettingTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        prFreeLog();
        gLogFileName.prSet(QString());
        gAppDir.prSet(FDir.fnFile(QStringLiteral("app/")));
        gAppName.prSet(QStringLiteral("QXAgent"));
        QDir().mkpath(fnApp());
    }
    void TearDown() override
    {
        gSettings.reset();
        prFreeLog();
        gLogFileName.prSet(QString());
        gAppDir.prSet(QString());
        gAppName.prSet(QString());
    }

    QString fnApp() const { return FDir.fnFile(QStringLiteral("app")); }
    QString fnSettingsFile() const { return fnApp() + QStringLiteral("/settings.json"); }
    QString fnBackupFile() const { return fnApp() + QStringLiteral("/settings_backup.json"); }
    QByteArray fnLogText() const
    {
        QByteArray all;
        for (const QFileInfo& file : QDir(fnApp() + QStringLiteral("/logs")).entryInfoList(QDir::Files))
            all += fnReadAll(file.filePath());
        return all;
    }

    TTestDir FDir;
    TFakeClock FClock { QDateTime(QDate(2026, 12, 13), QTime(14, 5, 1)) };
};

TEST_F(JSONSettingTest, BrokenFileLoadsTheBackupAndTheSaveLeavesTheBackupAlone)
{
    const QByteArray backup = R"({"pokaniPCA": {"Print": {"Port": 9101}}})";
    prWriteAll(fnSettingsFile(), R"({"pokaniPCA": {"Print": )");
    prWriteAll(fnBackupFile(), backup);

    TJSONSetting settings(fnSettingsFile());
    EXPECT_EQ(settings.BackUpFileName(), fnBackupFile());
    const TJSONNode print = settings.AddChildNode(settings.rootJSON(), QStringLiteral("Print"));
    EXPECT_EQ(settings.ReadInteger(print, QStringLiteral("Port"), 9100), 9101);
    EXPECT_TRUE(fnLogText().contains("Failed to parse JSON settings file."));

    ASSERT_TRUE(settings.SaveToFile());
    EXPECT_EQ(fnReadAll(fnBackupFile()), backup);
    const TJson saved = fnParse(fnReadAll(fnSettingsFile()));
    EXPECT_EQ(saved["pokaniPCA"]["Print"]["Port"], 9101);
    EXPECT_TRUE(fnLogText().contains("The format of the previous settings file is already broken."));
}

// A file nested like "{"pokaniPCA":{"a":{"a":...}}}" to the given depth.
QByteArray fnNestedSettings(int depth)
{
    QByteArray text = "{\"pokaniPCA\":";
    for (int level = 2; level < depth; ++level)
        text += "{\"a\":";
    text += "{\"Port\":9102}";
    text += QByteArray(depth - 1, '}');
    return text;
}

TEST_F(JSONSettingTest, AFileNestedPastTheLimitCountsAsBrokenAndNeverReplacesTheBackup)
{
    const QByteArray backup = R"({"pokaniPCA": {"Print": {"Port": 9101}}})";
    const QByteArray deep = fnNestedSettings(cMaxJsonDepth + 1);
    ASSERT_EQ(fnJsonNestingDepth(deep), cMaxJsonDepth + 1);
    prWriteAll(fnSettingsFile(), deep);
    prWriteAll(fnBackupFile(), backup);

    TJSONSetting settings(fnSettingsFile());
    const TJSONNode print = settings.AddChildNode(settings.rootJSON(), QStringLiteral("Print"));
    EXPECT_EQ(settings.ReadInteger(print, QStringLiteral("Port"), 9100), 9101);
    EXPECT_TRUE(fnLogText().contains("Failed to parse JSON settings file."));
    ASSERT_TRUE(settings.SaveToFile());
    EXPECT_EQ(fnReadAll(fnBackupFile()), backup);

    // At the limit the file is read as it is.
    prWriteAll(fnSettingsFile(), fnNestedSettings(cMaxJsonDepth));
    TJSONSetting atLimit(fnSettingsFile());
    EXPECT_FALSE(atLimit.ValueExists(atLimit.rootJSON(), QStringLiteral("Print")));
    EXPECT_TRUE(atLimit.ValueExists(atLimit.rootJSON(), QStringLiteral("a")));
}

struct TDeepFileCase
{
    const char* FName;
    int FBytes;
};

void PrintTo(const TDeepFileCase& row, std::ostream* out)
{
    *out << row.FName;
}

class JSONSettingDeepFile : public JSONSettingTest, public ::testing::WithParamInterface<TDeepFileCase>
{
};

// Brackets opened and closed inside the root object: read whole, a save would
// re-write them indented at a cost that grows with the square of the depth.
TEST_P(JSONSettingDeepFile, LoadsTheBackupAndSavesWithoutTheDeepTree)
{
    const int half = GetParam().FBytes / 2;
    prWriteAll(fnSettingsFile(),
        "{\"pokaniPCA\":{\"Deep\":" + QByteArray(half, '[') + QByteArray(half, ']') + "}}");
    prWriteAll(fnBackupFile(), R"({"pokaniPCA": {"Print": {"Port": 9101}}})");

    TJSONSetting settings(fnSettingsFile());
    EXPECT_FALSE(settings.ValueExists(settings.rootJSON(), QStringLiteral("Deep")));
    ASSERT_TRUE(settings.SaveToFile());
    EXPECT_LT(fnReadAll(fnSettingsFile()).size(), 1000);
}

INSTANTIATE_TEST_SUITE_P(Sizes, JSONSettingDeepFile,
    ::testing::Values(TDeepFileCase { "Brackets20KB", 20 * 1024 }, TDeepFileCase { "Brackets100KB", 100 * 1024 },
        TDeepFileCase { "Brackets400KB", 400 * 1024 }),
    [](const auto& info) { return std::string(info.param.FName); });

TEST_F(JSONSettingTest, WithoutFilesTheTreeStartsEmptyAndNothingIsWrittenBeforeASave)
{
    TJSONSetting settings(fnSettingsFile());
    const TJson* root = settings.fnJson(settings.rootJSON());
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->dump(), R"({"LastUpdateDate":"2026-12-13 14:05:01"})");
    EXPECT_FALSE(QFileInfo::exists(fnSettingsFile()));
    EXPECT_FALSE(QFileInfo::exists(fnBackupFile()));
}

TEST_F(JSONSettingTest, SaveMakesTheOldValidFileTheBackupAndKeepsBothPrivate)
{
    TJSONSetting settings(fnSettingsFile());
    settings.AddKeyValue(settings.rootJSON(), QStringLiteral("Step"), 1);
    ASSERT_TRUE(settings.SaveToFile());
    const QByteArray first = fnReadAll(fnSettingsFile());
    EXPECT_FALSE(QFileInfo::exists(fnBackupFile()));

    settings.AddKeyValue(settings.rootJSON(), QStringLiteral("Step"), 2);
    ASSERT_TRUE(settings.SaveToFile());
    EXPECT_EQ(fnReadAll(fnBackupFile()), first);
    EXPECT_EQ(fnParse(fnReadAll(fnSettingsFile()))["pokaniPCA"]["Step"], 2);
    constexpr auto cGroupAndOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
        | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    for (const QString& path : { fnSettingsFile(), fnBackupFile() }) {
        const QFileDevice::Permissions permissions = QFileInfo(path).permissions();
        EXPECT_TRUE(permissions.testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
            << path.toStdString();
        EXPECT_FALSE(permissions & cGroupAndOthers) << path.toStdString();
    }
}

// A full disk must not empty the settings: the save fails, says so, and
// the file and its backup keep what they held.
TEST_F(JSONSettingTest, ASaveOnAFullDiskFailsAndKeepsTheFileAndTheBackup)
{
    TJSONSetting settings(fnSettingsFile());
    settings.AddKeyValue(settings.rootJSON(), QStringLiteral("Step"), 1);
    ASSERT_TRUE(settings.SaveToFile());
    settings.AddKeyValue(settings.rootJSON(), QStringLiteral("Step"), 2);
    ASSERT_TRUE(settings.SaveToFile());
    const QByteArray file = fnReadAll(fnSettingsFile());
    const QByteArray backup = fnReadAll(fnBackupFile());

    settings.AddKeyValue(settings.rootJSON(), QStringLiteral("Step"), 3);
    prFreeLog();
    const qsizetype savedLines = fnLogText().count("JSON settings file saved successfully.");
    {
        TFullDisk full;
        EXPECT_FALSE(settings.SaveToFile());
    }
    EXPECT_EQ(fnReadAll(fnSettingsFile()), file);
    EXPECT_EQ(fnReadAll(fnBackupFile()), backup);
    prFreeLog();
    EXPECT_EQ(fnLogText().count("JSON settings file saved successfully."), savedLines);
    EXPECT_TRUE(fnLogText().contains("Failed to save JSON settings file."));
    EXPECT_EQ(fnParse(fnReadAll(fnSettingsFile()))["pokaniPCA"]["Step"], 2);
}

// On a full disk neither the backup nor the file can be written: each line
// names the file it could not write and the system's reason.
TEST_F(JSONSettingTest, BothWriteFailuresNameTheFileAndTheReason)
{
    TJSONSetting settings(fnSettingsFile());
    settings.AddKeyValue(settings.rootJSON(), QStringLiteral("Step"), 1);
    ASSERT_TRUE(settings.SaveToFile());
    settings.AddKeyValue(settings.rootJSON(), QStringLiteral("Step"), 2);
    prFreeLog();
    {
        TFullDisk full;
        EXPECT_FALSE(settings.SaveToFile());
    }
    prFreeLog();
    const QString log = QString::fromUtf8(fnLogText());
    const QString reason = QString::fromLocal8Bit(std::strerror(EFBIG));
    for (const auto& [line, file] : { std::pair{ QStringLiteral("Failed to create backup file."), fnBackupFile() },
                                      std::pair{ QStringLiteral("Failed to save JSON settings file."),
                                                 fnSettingsFile() } }) {
        const qsizetype at = log.indexOf(QStringLiteral("uJSONSetting.SaveToFile | ") + line);
        ASSERT_GE(at, 0) << log.toStdString();
        const QString rest = log.mid(at, log.indexOf(u'\n', at) - at);
        EXPECT_TRUE(rest.contains(file)) << rest.toStdString();
        EXPECT_TRUE(rest.contains(reason)) << rest.toStdString();
    }
}

TEST_F(JSONSettingTest, ASaveThatWouldWriteTheSameBytesLeavesFileAndBackupAlone)
{
    {
        TJSONSetting first(fnSettingsFile());
        first.AddKeyValue(first.rootJSON(), QStringLiteral("Step"), 1);
        ASSERT_TRUE(first.SaveToFile());
    }
    const QByteArray saved = fnReadAll(fnSettingsFile());
    const uint64_t inode = fnFileInode(fnSettingsFile());
    const QDateTime modified = QFileInfo(fnSettingsFile()).lastModified();

    // A later run reads the same values (its own save time in memory) and saves.
    FClock.prSetNow(QDateTime(QDate(2026, 12, 14), QTime(8, 0, 0)));
    TJSONSetting settings(fnSettingsFile());
    EXPECT_EQ(settings.ReadInteger(settings.rootJSON(), QStringLiteral("Step"), 0), 1);
    ASSERT_TRUE(settings.SaveToFile());
    EXPECT_EQ(fnReadAll(fnSettingsFile()), saved);
    EXPECT_EQ(fnFileInode(fnSettingsFile()), inode);
    EXPECT_EQ(QFileInfo(fnSettingsFile()).lastModified(), modified);
    EXPECT_FALSE(QFileInfo::exists(fnBackupFile()));

    // A real change is saved with the new time, the old file becoming the backup.
    settings.AddKeyValue(settings.rootJSON(), QStringLiteral("Step"), 2);
    ASSERT_TRUE(settings.SaveToFile());
    EXPECT_EQ(fnReadAll(fnBackupFile()), saved);
    const TJson changed = fnParse(fnReadAll(fnSettingsFile()));
    EXPECT_EQ(changed["pokaniPCA"]["Step"], 2);
    EXPECT_EQ(changed["pokaniPCA"]["LastUpdateDate"], "2026-12-14 08:00:00");
}

TEST_F(JSONSettingTest, AFileWithAByteOrderMarkIsRewrittenWithoutIt)
{
    TJSONSetting first(fnSettingsFile());
    ASSERT_TRUE(first.SaveToFile());
    prWriteAll(fnSettingsFile(), "\xEF\xBB\xBF" + fnReadAll(fnSettingsFile()));
    TJSONSetting settings(fnSettingsFile());
    ASSERT_TRUE(settings.SaveToFile());
    EXPECT_FALSE(fnReadAll(fnSettingsFile()).startsWith("\xEF\xBB\xBF"));
}

TEST_F(JSONSettingTest, ARewriteKeepsKeyOrderAndIndentsByFourWithoutBom)
{
    prWriteAll(fnSettingsFile(),
        "\xEF\xBB\xBF"
        R"({"pokaniPCA": {"Zeta": 1, "LastUpdateDate": "", "Alpha": {"B": true, "A": "x"}},
                                     "Other": [1, 2]})");
    TJSONSetting settings(fnSettingsFile());
    const TJSONNode alpha = settings.AddChildNode(settings.rootJSON(), QStringLiteral("Alpha"));
    EXPECT_EQ(settings.ReadString(alpha, QStringLiteral("A"), QString()), QStringLiteral("x"));
    settings.AddKeyValue(alpha, QStringLiteral("B"), false);
    settings.AddKeyValue(settings.rootJSON(), QStringLiteral("New"), QStringLiteral("n"));
    ASSERT_TRUE(settings.SaveToFile());

    const QByteArray text = fnReadAll(fnSettingsFile());
    EXPECT_EQ(text,
        "{\n"
        "    \"pokaniPCA\": {\n"
        "        \"Zeta\": 1,\n"
        "        \"LastUpdateDate\": \"2026-12-13 14:05:01\",\n"
        "        \"Alpha\": {\n"
        "            \"B\": false,\n"
        "            \"A\": \"x\"\n"
        "        },\n"
        "        \"New\": \"n\"\n"
        "    },\n"
        "    \"Other\": [\n"
        "        1,\n"
        "        2\n"
        "    ]\n"
        "}");
}

TEST_F(JSONSettingTest, TypedReadsTrimAndFallBackToTheDefault)
{
    prWriteAll(fnSettingsFile(), R"({"pokaniPCA": {"V": {
        "yes": "Y", "one": "1", "true": " TRUE ", "zero": 0, "half": 12.5, "spaced": " 42 ", "float": "1.5",
        "nullText": " NULL ", "null": null, "number": 7, "flag": false, "object": {}}}})");
    TJSONSetting settings(fnSettingsFile());
    const TJSONNode v = settings.AddChildNode(settings.rootJSON(), QStringLiteral("V"));
    const auto key = [](const char* name) { return QString::fromLatin1(name); };

    struct TBoolCase {
        const char* key;
        bool fallback;
        bool expected;
    };
    for (const auto& c : { TBoolCase { "yes", false, false }, TBoolCase { "yes", true, true },
             TBoolCase { "one", false, true }, TBoolCase { "true", false, true },
             TBoolCase { "zero", true, false }, TBoolCase { "half", false, true },
             TBoolCase { "flag", true, false }, TBoolCase { "object", true, true } })
        EXPECT_EQ(settings.ReadBool(v, key(c.key), c.fallback), c.expected) << c.key;

    struct TIntCase {
        const char* key;
        int32_t expected;
    };
    for (const auto& c : { TIntCase { "half", -1 }, TIntCase { "spaced", 42 }, TIntCase { "one", 1 },
             TIntCase { "yes", -1 }, TIntCase { "null", -1 }, TIntCase { "flag", -1 } })
        EXPECT_EQ(settings.ReadInteger(v, key(c.key), -1), c.expected) << c.key;
    EXPECT_EQ(settings.fnJson(v)->at("half"), 12.5); // a value that does not read stays as it is

    EXPECT_DOUBLE_EQ(settings.ReadFloat(v, key("float"), 0.0), 1.5);
    EXPECT_DOUBLE_EQ(settings.ReadFloat(v, key("half"), 0.0), 12.5);
    EXPECT_DOUBLE_EQ(settings.ReadFloat(v, key("yes"), 2.5), 2.5);

    struct TTextCase {
        const char* key;
        const char* expected;
    };
    for (const auto& c :
        { TTextCase { "number", "7" }, TTextCase { "flag", "false" }, TTextCase { "nullText", "" },
            TTextCase { "null", "" }, TTextCase { "true", "TRUE" }, TTextCase { "object", "" } })
        EXPECT_EQ(settings.ReadString(v, key(c.key), QStringLiteral("d")), QString::fromLatin1(c.expected))
            << c.key;
}

TEST_F(JSONSettingTest, MissingKeysAreAddedWithTheDefaultInTheirJsonKind)
{
    TJSONSetting settings(fnSettingsFile());
    const TJSONNode node = settings.AddChildNode(settings.rootJSON(), QStringLiteral("D"));
    EXPECT_EQ(settings.ReadString(node, QStringLiteral("s"), QStringLiteral("기본양식")),
        QStringLiteral("기본양식"));
    EXPECT_EQ(settings.ReadInteger(node, QStringLiteral("i"), 9100), 9100);
    EXPECT_DOUBLE_EQ(settings.ReadFloat(node, QStringLiteral("f"), 70.1), 70.1);
    EXPECT_TRUE(settings.ReadBool(node, QStringLiteral("b"), true));
    settings.AddNotValueExists(node, QStringLiteral("i"), 1);
    settings.AddNotValueExists(node, QStringLiteral("n"), QStringLiteral("added"));
    EXPECT_EQ(settings.fnJson(node)->dump(), R"({"s":"기본양식","i":9100,"f":70.1,"b":true,"n":"added"})");
    settings.DeleteValue(node, QStringLiteral("s"));
    EXPECT_FALSE(settings.ValueExists(node, QStringLiteral("s")));
    EXPECT_FALSE(QFileInfo::exists(fnSettingsFile()));

    // Nil nodes read the default and take nothing.
    EXPECT_EQ(settings.ReadInteger(TJSONNode(), QStringLiteral("i"), 5), 5);
    EXPECT_FALSE(settings.ValueExists(TJSONNode(), QStringLiteral("i")));
}

TEST_F(JSONSettingTest, ChildNodesFollowTheirPathAndAnEmptyLevelEndsIt)
{
    TJSONSetting settings(fnSettingsFile());
    const TJSONNode root = settings.rootJSON();
    const TJSONNode first
        = settings.AddChildNode(root, QStringLiteral("L1"), QString(), QStringLiteral("L3"));
    settings.AddKeyValue(first, QStringLiteral("k"), 1);
    EXPECT_EQ(settings.fnJson(root)->at("L1").dump(), R"({"k":1})");
    EXPECT_TRUE(settings.AddChildNode(root, QString(), QStringLiteral("L2")).fnIsNil());
    EXPECT_TRUE(settings.AddChildNode(TJSONNode(), QStringLiteral("L1")).fnIsNil());

    // A node stays usable while many members are added around it.
    for (int i = 0; i < 100; ++i)
        settings.AddChildNode(root, QStringLiteral("Sibling%1").arg(i), QStringLiteral("Inner"));
    settings.AddKeyValue(first, QStringLiteral("later"), true);
    EXPECT_EQ(settings.fnJson(root)->at("L1").dump(), R"({"k":1,"later":true})");

    // A member of another kind is neither a node nor replaced.
    settings.AddKeyValue(root, QStringLiteral("Text"), QStringLiteral("t"));
    EXPECT_TRUE(settings.AddChildNode(root, QStringLiteral("Text")).fnIsNil());
    EXPECT_TRUE(settings.AddChildArray(root, QStringLiteral("Text")).fnIsNil());

    const TJSONNode menus = settings.AddChildArray(root, QStringLiteral("Menus"));
    settings.fnJson(menus)->push_back(TJson::object());
    EXPECT_EQ(settings.ReadString(menus.fnItem(0), QStringLiteral("MenuID"), QStringLiteral("M1")),
        QStringLiteral("M1"));
    EXPECT_EQ(settings.fnJson(root)->at("Menus").dump(), R"([{"MenuID":"M1"}])");
    EXPECT_EQ(settings.fnJson(menus.fnItem(1)), nullptr);
}

TEST_F(JSONSettingTest, AccessorsActOnTheLoadedSettingsOnly)
{
    prSaveSettingInt(QStringLiteral("A"), QString(), QString(), QStringLiteral("k"), 1);
    EXPECT_EQ(fnReadSettingInt(QStringLiteral("A"), QString(), QString(), QStringLiteral("k"), 3), 3);
    EXPECT_FALSE(fnIsPopUpNoticeOn(QStringLiteral("N1")));
    EXPECT_FALSE(QFileInfo::exists(fnSettingsFile()));

    gSettings = std::make_unique<TJSONSetting>(fnSettingsFile());
    prSaveSettingInt(QString(), QStringLiteral("B"), QString(), QStringLiteral("k"), 1);
    ASSERT_TRUE(QFileInfo::exists(fnSettingsFile()));
    EXPECT_EQ(fnParse(fnReadAll(fnSettingsFile()))["pokaniPCA"].dump(),
        R"({"LastUpdateDate":"2026-12-13 14:05:01"})");

    prSaveSettingStr(QStringLiteral("Network"), QStringLiteral("STOMPRabbitMQ"), QString(),
        QStringLiteral("LastQueueName"), QStringLiteral("q.1"));
    prSaveSettingBool(QStringLiteral("Sound"), QStringLiteral("General"), QString(),
        QStringLiteral("RiderNotCallYN"), false);
    const TJson saved = fnParse(fnReadAll(fnSettingsFile()))["pokaniPCA"];
    EXPECT_EQ(saved["Network"]["STOMPRabbitMQ"]["LastQueueName"], "q.1");
    EXPECT_EQ(saved["Sound"]["General"]["RiderNotCallYN"], false);

    EXPECT_EQ(fnReadSettingInt(
                  QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z"), QStringLiteral("k"), 7),
        7);
    const TJSONNode notice = gSettings->AddChildNode(
        gSettings->rootJSON(), QStringLiteral("Notice"), QStringLiteral("PopUpNotice"));
    gSettings->AddKeyValue(notice, QStringLiteral("N1"), true);
    EXPECT_TRUE(fnIsPopUpNoticeOn(QStringLiteral("N1")));
    EXPECT_FALSE(fnIsPopUpNoticeOn(QStringLiteral("N2")));
    EXPECT_FALSE(fnIsPopUpNoticeOn(QStringLiteral("  ")));
    EXPECT_EQ(gSettings->fnJson(notice)->dump(), R"({"N1":true,"N2":false})");
    const TJson* z = gSettings->fnJson(gSettings->AddChildNode(
        gSettings->rootJSON(), QStringLiteral("X"), QStringLiteral("Y"), QStringLiteral("Z")));
    EXPECT_EQ(z->dump(), R"({"k":7})");
}

TEST_F(JSONSettingTest, SettingsFolderPrefersTheProgramFolderWhenASettingsFileLiesThere)
{
    const QString appData = FDir.fnFile(QStringLiteral("data"));
    const TScopedEnv dataHome("XDG_DATA_HOME", appData);
    const QString own = appData + QStringLiteral("/QXAgent");

    struct TCase {
        const char* name;
        bool inProgram;
        bool backupInProgram;
        bool inOwn;
        bool programWins;
    };
    const TCase cases[] = {
        { "nothing anywhere", false, false, false, false },
        { "only in the data folder", false, false, true, false },
        { "in the program folder", true, false, false, true },
        { "backup in the program folder", false, true, false, true },
        { "in both folders", true, false, true, true },
    };
    for (const TCase& c : cases) {
        QDir(appData).removeRecursively();
        QFile::remove(fnSettingsFile());
        QFile::remove(fnBackupFile());
        if (c.inProgram)
            prWriteAll(fnSettingsFile(), "{}");
        if (c.backupInProgram)
            prWriteAll(fnBackupFile(), "{}");
        if (c.inOwn)
            prWriteAll(own + QStringLiteral("/settings.json"), "{}");
        EXPECT_EQ(fnGetSettingsJsonDir(), c.programWins ? fnApp() : own) << c.name;
        EXPECT_EQ(QFileInfo(own).isDir(), !c.programWins || c.inOwn) << c.name;
    }
}

TEST_F(JSONSettingTest, LegacyIniFolderSearchesSharedThenPersonalFolders)
{
    const QString home = FDir.fnFile(QStringLiteral("home"));
    const TScopedEnv homeEnv("HOME", home);
    const TScopedEnv configEnv("XDG_CONFIG_HOME", home + QStringLiteral("/.config"));
    const QString documents = home + QStringLiteral("/Documents");
    const QString shared = home + QStringLiteral("/Public");

    struct TCase {
        const char* name;
        QStringList iniFiles;
        QStringList folders;
        QString expected;
    };
    const TCase cases[] = {
        { "no folders", {}, {}, fnApp() },
        { "documents only", {}, { documents }, documents + QStringLiteral("/QXAgent") },
        { "shared only", {}, { shared }, shared + QStringLiteral("/QXAgent") },
        { "ini in documents", { documents + QStringLiteral("/settings.ini") }, { shared }, documents },
        { "ini in shared and documents subfolder",
            { shared + QStringLiteral("/settings.ini"), documents + QStringLiteral("/QXAgent/settings.ini") },
            {}, shared },
        { "ini in the program folder",
            { fnApp() + QStringLiteral("/settings.ini"), shared + QStringLiteral("/settings.ini") }, {},
            fnApp() },
    };
    for (const TCase& c : cases) {
        QDir(home).removeRecursively();
        QFile::remove(fnApp() + QStringLiteral("/settings.ini"));
        for (const QString& folder : c.folders)
            QDir().mkpath(folder);
        for (const QString& file : c.iniFiles)
            prWriteAll(file, "[UPDATE]\n");
        EXPECT_EQ(fnGetSettingsIniDir(), c.expected) << c.name;
    }
}

struct TDepthCase
{
    const char* FName;
    QByteArray FText;
    int FDepth;
};

// A failing row names itself instead of dumping its bytes.
void PrintTo(const TDepthCase& row, std::ostream* out)
{
    *out << row.FName;
}

class JSONDepth : public ::testing::TestWithParam<TDepthCase>
{
};

TEST_P(JSONDepth, CountsTheDeepestNestingOutsideStrings)
{
    EXPECT_EQ(fnJsonNestingDepth(GetParam().FText), GetParam().FDepth);
}

INSTANTIATE_TEST_SUITE_P(Texts, JSONDepth,
    ::testing::Values(TDepthCase { "Empty", "", 0 }, TDepthCase { "Scalar", "12", 0 },
        TDepthCase { "FlatObject", R"({"a":1,"b":[]})", 2 },
        TDepthCase { "PushMessage", R"({"dataHeader":{"serviceCode":"X"},"dataBody":{"list":[{"k":1}]}})", 4 },
        TDepthCase { "BracketsInsideStrings", R"({"a":"[[{{","b":"}}]]"})", 1 },
        TDepthCase { "EscapedQuoteKeepsTheString", R"({"a":"x\"[[[","b":1})", 1 },
        TDepthCase { "EscapedBackslashEndsBeforeTheQuote", R"({"a":"x\\","b":[[1]]})", 3 },
        TDepthCase { "UnclosedNesting", QByteArray(20 * 1024, '['), 20 * 1024 },
        TDepthCase { "ClosersBeforeOpeners", "]]}}[", 1 },
        TDepthCase { "KoreanText", "{\"k\":\"주문 [접수]\"}", 1 }),
    [](const auto& info) { return std::string(info.param.FName); });

TEST(JSONText, AFormatLeavesATextNestedPastTheLimitAsItIs)
{
    const QString deep = QString(20 * 1024, u'[') + QString(20 * 1024, u']');
    EXPECT_EQ(fnFormatJson(QStringLiteral(" ") + deep), deep);
    const QString atLimit = QString(cMaxJsonDepth, u'[') + QString(cMaxJsonDepth, u']');
    EXPECT_NE(fnFormatJson(atLimit), atLimit);
}

TEST(JSONText, FormatAndStringMembers)
{
    EXPECT_EQ(fnFormatJson(QStringLiteral("  {\"a\":[1]} ")),
        QStringLiteral("{\n    \"a\": [\n        1\n    ]\n}"));
    EXPECT_EQ(fnFormatJson(QStringLiteral(" not json ")), QStringLiteral("not json"));

    const TJson object = TJson::parse(R"({"s": " x ", "n": null, "ns": "Null", "i": 1})");
    struct TCase {
        const char* key;
        const char* expected;
    };
    for (const auto& c : { TCase { "s", "x" }, TCase { "n", "" }, TCase { "ns", "" }, TCase { "i", "" },
             TCase { "missing", "" } })
        EXPECT_EQ(fnGetJsonString(object, QString::fromLatin1(c.key)), QString::fromLatin1(c.expected))
            << c.key;
    EXPECT_EQ(fnGetJsonString(TJson::array(), QStringLiteral("s")), QString());
}

} // namespace
