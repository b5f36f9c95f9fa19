/*
 * Keeps the program's settings files as JSON trees in memory and writes each back whole. A
 * TJSONSetting loads its file, falls back to the backup copy and then to an empty object, makes
 * sure the root key holds an object, and stamps the time of the last update. Callers reach values
 * through TJSONNode paths, which fnJson resolves from the file object on every call, so a node
 * stays usable after the tree grows. SaveToFile leaves a file alone when it already holds the same
 * tree; otherwise it copies a still valid old file to the backup and then replaces the file. Free
 * functions wrap gSettings for short reads and writes, choose the settings folders and limit JSON
 * nesting before any parse.
 */
#include "uJSONSetting.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "Agent/Common/uCommon.h"
#include "Agent/Common/uCurrentDateTime.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uSettingKeys.h"
#include "Platform/DurableFile.h"

std::unique_ptr<TJSONSetting> gSettings;
std::unique_ptr<TJSONSetting> gPrinterSettings;
std::unique_ptr<TJSONSetting> gReceiptFormSettings;

namespace {

const QString cCreateTag = QStringLiteral("uJSONSetting.Create");
const QString cSaveTag = QStringLiteral("uJSONSetting.SaveToFile");
// The member that holds every program node; the constructor replaces it with an empty object when
// it holds anything else.
const std::string cRootKey = "pokaniPCA";
// Stamped at load and on each real write, and set aside when fnFileHoldsTree compares the tree
// with the file.
const std::string cLastUpdateDateKey = "LastUpdateDate";
const QString cSettingsFile = QStringLiteral("settings.json");
const QString cSettingsBackupFile = QStringLiteral("settings_backup.json");
const QString cSettingsIniFile = QStringLiteral("settings.ini");

// Member names are kept in the tree as std::string; toStdString converts the QString as UTF-8.
std::string fnKey(const QString& key)
{
    return key.toStdString();
}

// Whole file as bytes, a leading UTF-8 byte-order mark dropped. A read error
// is logged with its own message.
std::optional<QByteArray> fnReadFile(const QString& fileName, const QString& tag)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        prWriteLog(llError, fnLogText(tag, file.errorString()));
        return std::nullopt;
    }
    QByteArray bytes = file.readAll();
    // An empty result cannot tell a failed read from an empty file, so the device error is checked
    // after readAll.
    if (file.error() != QFileDevice::NoError) {
        prWriteLog(llError, fnLogText(tag, file.errorString()));
        return std::nullopt;
    }
    // The mark is dropped so the parser sees plain JSON; fnFileHoldsTree compares file sizes to
    // notice a file that had one.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    return bytes;
}

// A file nested past the limit counts as damaged: it is never read into a tree.
std::optional<TJson> fnParseObject(const QByteArray& bytes)
{
    if (fnJsonNestingDepth(bytes) > cMaxJsonDepth)
        return std::nullopt;
    // With exceptions off (the false argument) bad text comes back marked as discarded instead of
    // throwing; a valid array or scalar is refused too, as a settings file must be an object.
    TJson json = TJson::parse(bytes.cbegin(), bytes.cend(), nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return std::nullopt;
    return json;
}

std::optional<TJson> fnLoadObject(const QString& fileName)
{
    // A read failure has already been logged inside fnReadFile; only a parse failure is logged
    // here.
    const std::optional<QByteArray> bytes = fnReadFile(fileName, cCreateTag);
    if (!bytes)
        return std::nullopt;
    std::optional<TJson> json = fnParseObject(*bytes);
    if (!json)
        prWriteLog(llFailure, fnLogText(cCreateTag, QStringLiteral("Failed to parse JSON settings file.")));
    return json;
}

// Replaces the file whole, or leaves it as it was. Settings files may hold
// the saved access number, so only the owner may read them. A failure is
// logged at the level with the text given, the file and the system's reason.
bool fnWriteFile(
    const QString& fileName, const QByteArray& bytes, uint8_t failureLevel, const QString& failureText)
{
    // The result converts to true on success and carries the system's reason in FMessage
    // otherwise.
    const TFileResult written = fnWriteWholeFile(fileName, bytes, 0600);
    if (!written)
        prWriteLog(failureLevel,
            fnLogText(cSaveTag, QStringLiteral("%1 (%2 : %3)").arg(failureText, fileName, written.FMessage)));
    return static_cast<bool>(written);
}

// The backup copy: settings.json gives settings_backup.json.
QString fnBackUpFileName(const QString& fileName)
{
    const QFileInfo info(fileName);
    const QString suffix = info.suffix();
    // Example: /d/archive.tar.json has the complete base name archive.tar and gives
    // /d/archive.tar_backup.json; a name without a suffix such as /d/conf gives /d/conf_backup.
    const QString base = suffix.isEmpty() ? info.fileName() : info.completeBaseName();
    return info.path() + u'/' + base + QStringLiteral("_backup")
        + (suffix.isEmpty() ? QString() : u'.' + suffix);
}

// A value as the text a settings reader sees: a string's text, a number's
// literal, true or false; null reads "null" and containers read empty.
QString fnValueText(const TJson& value)
{
    // Numbers and booleans go through dump, so 3 reads "3" and 2.5 reads "2.5"; a string skips
    // dump, which would add quotes and escapes. Objects, arrays and binary values fall to the
    // default branch.
    switch (value.type()) {
    case TJson::value_t::string:
        return QString::fromStdString(value.get_ref<const std::string&>());
    case TJson::value_t::boolean:
    case TJson::value_t::number_integer:
    case TJson::value_t::number_unsigned:
    case TJson::value_t::number_float:
    case TJson::value_t::null:
        return QString::fromStdString(value.dump());
    default:
        return {};
    }
}

QString fnProgramFolder()
{
    // cleanPath drops a trailing separator and any "." or ".." segments, so the joins below add
    // exactly one '/'.
    return QDir::cleanPath(gAppDir.fnGet());
}

bool fnFileIn(const QString& folder, const QString& name)
{
    return QFileInfo::exists(folder + u'/' + name);
}

QString fnExistingFolder(const QString& folder)
{
    // An empty location, or one that is not an existing directory, gives an empty string, which
    // the folder searches below skip.
    return !folder.isEmpty() && QFileInfo(folder).isDir() ? QDir::cleanPath(folder) : QString();
}

} // namespace

// TJSONNode ---------------------------------------------------------------------

TJSONNode TJSONNode::fnItem(std::size_t index) const
{
    // A nil node stays nil with an empty path; the index is checked only later, when fnJson
    // resolves the path.
    TJSONNode item = *this;
    if (FValid)
        item.FPath.emplace_back(index);
    return item;
}

TJSONNode TJSONNode::fnChild(const std::string& key) const
{
    // The key is not checked here; a missing member makes fnJson return nullptr later.
    TJSONNode child = *this;
    if (FValid)
        child.FPath.emplace_back(key);
    return child;
}

// TJSONSetting ----------------------------------------------------------------------

TJSONSetting::TJSONSetting(const QString& AFileName)
    : FFileName(AFileName)
    , FBackUpFileName(fnBackUpFileName(AFileName))
{
    // The main file is tried first; the backup is tried only when the main file is missing or
    // cannot be read or parsed.
    std::optional<TJson> loaded;
    if (QFileInfo::exists(FFileName))
        loaded = fnLoadObject(FFileName);
    if (!loaded && QFileInfo::exists(FBackUpFileName))
        loaded = fnLoadObject(FBackUpFileName);
    // Neither file is usable: the tree starts as an empty object and the next save writes it out.
    if (!loaded) {
        prWriteLog(llNone, fnLogText(cCreateTag, QStringLiteral("Create a new JSON settings objects.")));
        loaded = TJson::object();
    }
    FFileJSON = std::move(*loaded);
    // Without a usable "pokaniPCA" nothing could be kept; a value of another
    // kind is replaced (the file itself becomes the backup at the next save).
    if (!FFileJSON[cRootKey].is_object())
        FFileJSON[cRootKey] = TJson::object();
    // Built by hand because fnChild adds nothing to a nil node; the valid empty path stands for
    // the file object, so FRootJSON is the path made of the root key alone.
    TJSONNode file;
    file.FValid = true;
    FRootJSON = file.fnChild(cRootKey);
    // Stamped at load, so until something else changes the tree differs from the file only in this
    // date.
    prSetLastUpdateDate();
}

bool TJSONSetting::SaveToFile()
{
    // The old file is read back first so that an unchanged file is left alone and a valid one
    // becomes the backup; a missing or unreadable old file goes straight to writing.
    if (QFileInfo::exists(FFileName)) {
        if (const std::optional<QByteArray> previous = fnReadFile(FFileName, cSaveTag)) {
            const std::optional<TJson> previousJson = fnParseObject(*previous);
            // Every start saves the three files; one that already holds these
            // bytes is neither rewritten nor copied to its backup.
            if (previousJson && fnFileHoldsTree(*previous, *previousJson))
                return true;
            // A damaged old file is never copied over the backup, so the backup keeps the last
            // valid content; a backup that fails to write is logged and the save goes on.
            if (!previousJson)
                prWriteLog(llError,
                    fnLogText(cSaveTag,
                        QStringLiteral("The format of the previous settings file is already broken.")));
            else
                fnWriteFile(FBackUpFileName, *previous, llFailure, QStringLiteral("Failed to create backup file."));
        }
    }
    // A real write carries the current time as its save time.
    prSetLastUpdateDate();
    std::string text;
    try {
        // Indented by four, the same layout fnFileHoldsTree rebuilds to compare with the file's
        // bytes.
        text = FFileJSON.dump(4);
    } catch (const std::exception&) {
        // A text that is no valid UTF-8 cannot be written as JSON.
        prWriteLog(llFailure, fnLogText(cSaveTag, QStringLiteral("Failed to parse JSON settings text.")));
        return false;
    }
    if (!fnWriteFile(FFileName, QByteArray::fromStdString(text), llError,
            QStringLiteral("Failed to save JSON settings file.")))
        return false;
    prWriteLog(llSuccess, fnLogText(cSaveTag, QStringLiteral("JSON settings file saved successfully.")));
    return true;
}

bool TJSONSetting::fnFileHoldsTree(const QByteArray& AFileBytes, const TJson& AFileJson)
{
    // A file whose root member is missing, is no object or has no date is taken as different and
    // gets rewritten.
    const auto fileRoot = AFileJson.find(cRootKey);
    if (fileRoot == AFileJson.end() || !fileRoot->is_object())
        return false;
    const auto fileDate = fileRoot->find(cLastUpdateDateKey);
    TJson& ownRoot = FFileJSON[cRootKey];
    if (fileDate == fileRoot->end() || !ownRoot.contains(cLastUpdateDateKey))
        return false;
    // The time of the last save differs on every run: compare with the file's.
    TJson& ownDate = ownRoot[cLastUpdateDateKey];
    // The file's date goes into the tree for the comparison while loadedDate keeps the tree's own;
    // a match keeps the file's date, a mismatch restores the own one. Example: a tree stamped at
    // time B and a file stamped at time A, equal otherwise, compare equal and the tree then
    // carries time A.
    TJson loadedDate = std::exchange(ownDate, *fileDate);
    bool same = false;
    try {
        // The size tells a file that starts with a byte-order mark, which the
        // bytes read have lost and a save would drop.
        same = QByteArray::fromStdString(FFileJSON.dump(4)) == AFileBytes
            && QFileInfo(FFileName).size() == AFileBytes.size();
    } catch (const std::exception&) {
        // A text that is no valid UTF-8: the save itself reports it.
    }
    if (!same)
        ownDate = std::move(loadedDate);
    return same;
}

void TJSONSetting::prSetLastUpdateDate()
{
    // Written through FRootJSON, so nothing is stamped once the root member has been turned into a
    // non-object.
    AddKeyValue(FRootJSON, QString::fromStdString(cLastUpdateDateKey),
        fnGetCurrentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

const TJson* TJSONSetting::fnJson(const TJSONNode& ANode) const
{
    if (ANode.fnIsNil())
        return nullptr;
    const TJson* value = &FFileJSON;
    // Each call walks from the file object: a key step needs an object holding that key, an index
    // step an array long enough. Any mismatch gives nullptr, and nothing is inserted on the way.
    for (const TJSONNode::TStep& step : ANode.FPath) {
        if (const auto* key = std::get_if<std::string>(&step)) {
            if (!value->is_object())
                return nullptr;
            const auto found = value->find(*key);
            if (found == value->end())
                return nullptr;
            value = &*found;
        } else {
            const std::size_t index = std::get<std::size_t>(step);
            if (!value->is_array() || index >= value->size())
                return nullptr;
            value = &(*value)[index];
        }
    }
    return value;
}

TJson* TJSONSetting::fnJson(const TJSONNode& ANode)
{
    // The non-const overload reuses the const walk and casts the result back, as this object is
    // not const in this call.
    return const_cast<TJson*>(std::as_const(*this).fnJson(ANode));
}

const TJson* TJSONSetting::fnObject(const TJSONNode& ANode) const
{
    const TJson* value = fnJson(ANode);
    return value && value->is_object() ? value : nullptr;
}

TJson* TJSONSetting::fnObject(const TJSONNode& ANode)
{
    return const_cast<TJson*>(std::as_const(*this).fnObject(ANode));
}

TJSONNode TJSONSetting::AddChildNode(
    const TJSONNode& AParent, const QString& AChildLv1, const QString& AChildLv2, const QString& AChildLv3)
{
    TJSONNode node = AParent;
    // Levels are taken in order and the first empty one ends the walk: an empty first level gives
    // nil, a later one returns the node reached. Example: ("A", "B", "") creates A and A.B when
    // missing and returns A.B.
    for (const QString* level : { &AChildLv1, &AChildLv2, &AChildLv3 }) {
        if (level->isEmpty())
            return level == &AChildLv1 ? TJSONNode() : node;
        // The parent is resolved again for each level, since adding a member can move the members
        // of an ordered object.
        TJson* parent = fnObject(node);
        if (!parent)
            return {};
        const std::string key = fnKey(*level);
        const auto found = parent->find(key);
        // A missing member is created as an empty object; a member of another kind is left
        // untouched and the call gives nil.
        if (found == parent->end())
            (*parent)[key] = TJson::object();
        else if (!found->is_object())
            return {};
        node = node.fnChild(key);
    }
    return node;
}

TJSONNode TJSONSetting::AddChildArray(const TJSONNode& AParent, const QString& AChild)
{
    // Works like one level of AddChildNode, with an array in place of an object.
    TJson* parent = fnObject(AParent);
    if (!parent || AChild.isEmpty())
        return {};
    const std::string key = fnKey(AChild);
    const auto found = parent->find(key);
    if (found == parent->end())
        (*parent)[key] = TJson::array();
    else if (!found->is_array())
        return {};
    return AParent.fnChild(key);
}

void TJSONSetting::AddKeyValue(const TJSONNode& ANode, const QString& AKey, const QString& AValue)
{
    // Each overload overwrites any existing member whatever its kind; a nil node or a node that is
    // no object changes nothing.
    if (TJson* node = fnObject(ANode))
        (*node)[fnKey(AKey)] = AValue.toStdString();
}

void TJSONSetting::AddKeyValue(const TJSONNode& ANode, const QString& AKey, int32_t AValue)
{
    if (TJson* node = fnObject(ANode))
        (*node)[fnKey(AKey)] = AValue;
}

void TJSONSetting::AddKeyValue(const TJSONNode& ANode, const QString& AKey, double AValue)
{
    if (TJson* node = fnObject(ANode))
        (*node)[fnKey(AKey)] = AValue;
}

void TJSONSetting::AddKeyValue(const TJSONNode& ANode, const QString& AKey, bool AValue)
{
    if (TJson* node = fnObject(ANode))
        (*node)[fnKey(AKey)] = AValue;
}

bool TJSONSetting::ValueExists(const TJSONNode& ANode, const QString& AKey) const
{
    const TJson* node = fnObject(ANode);
    // True for a member of any kind, null included.
    return node && node->contains(fnKey(AKey));
}

void TJSONSetting::AddNotValueExists(const TJSONNode& ANode, const QString& AKey, const QString& AValue)
{
    // An existing member keeps its value even when it is of another kind.
    if (!ValueExists(ANode, AKey))
        AddKeyValue(ANode, AKey, AValue);
}

void TJSONSetting::AddNotValueExists(const TJSONNode& ANode, const QString& AKey, int32_t AValue)
{
    if (!ValueExists(ANode, AKey))
        AddKeyValue(ANode, AKey, AValue);
}

void TJSONSetting::AddNotValueExists(const TJSONNode& ANode, const QString& AKey, bool AValue)
{
    if (!ValueExists(ANode, AKey))
        AddKeyValue(ANode, AKey, AValue);
}

void TJSONSetting::DeleteValue(const TJSONNode& ANode, const QString& AKey)
{
    // Erasing a missing key changes nothing.
    if (TJson* node = fnObject(ANode))
        node->erase(fnKey(AKey));
}

template <class T>
std::optional<QString> TJSONSetting::fnReadText(
    const TJSONNode& ANode, const QString& AKey, const T& ADefault)
{
    // A node that is nil or no object adds nothing and gives nullopt. The default is written with
    // its own type, so a missing integer becomes a JSON number, not text.
    const TJson* node = fnObject(ANode);
    if (!node)
        return std::nullopt;
    const auto found = node->find(fnKey(AKey));
    if (found == node->end()) {
        AddKeyValue(ANode, AKey, ADefault);
        return std::nullopt;
    }
    return fnNullToEmpty(fnValueText(*found));
}

QString TJSONSetting::ReadString(const TJSONNode& ANode, const QString& AKey, const QString& ADefault)
{
    return fnReadText(ANode, AKey, ADefault).value_or(ADefault);
}

int32_t TJSONSetting::ReadInteger(const TJSONNode& ANode, const QString& AKey, int32_t ADefault)
{
    const std::optional<QString> text = fnReadText(ANode, AKey, ADefault);
    bool ok = false;
    // toInt fails on fractions, on values outside int32 and on "true", so 2.5, 3000000000 or a
    // Boolean give the default.
    const int32_t value = text ? text->toInt(&ok) : 0;
    return ok ? value : ADefault;
}

double TJSONSetting::ReadFloat(const TJSONNode& ANode, const QString& AKey, double ADefault)
{
    const std::optional<QString> text = fnReadText(ANode, AKey, ADefault);
    bool ok = false;
    const double value = text ? text->toDouble(&ok) : 0.0;
    // Text that converts to an infinity or NaN gives the default as well.
    return ok && std::isfinite(value) ? value : ADefault;
}

bool TJSONSetting::ReadBool(const TJSONNode& ANode, const QString& AKey, bool ADefault)
{
    const std::optional<QString> text = fnReadText(ANode, AKey, ADefault);
    if (!text)
        return ADefault;
    // The words compare without case, so "TRUE" reads true; any other number then counts: 0 reads
    // false, 2 or -1 read true, NaN and other text give the default.
    if (text->compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    if (text->compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const double number = text->toDouble(&ok);
    return ok && !std::isnan(number) ? number != 0.0 : ADefault;
}

// Accessors of settings.json ----------------------------------------------------------

namespace {

template <class T>
void prSaveSetting(
    const QString& ALv1, const QString& ALv2, const QString& ALv3, const QString& AKey, const T& AValue)
{
    if (!gSettings)
        return;
    // The path is found or created under the root on every call; with an empty first level
    // AddChildNode gives nil, AddKeyValue does nothing and only the save runs. Each call saves the
    // whole file.
    gSettings->AddKeyValue(gSettings->AddChildNode(gSettings->rootJSON(), ALv1, ALv2, ALv3), AKey, AValue);
    gSettings->SaveToFile();
}

} // namespace

void prSaveSettingInt(
    const QString& ALv1, const QString& ALv2, const QString& ALv3, const QString& AKey, int32_t AValue)
{
    prSaveSetting(ALv1, ALv2, ALv3, AKey, AValue);
}

void prSaveSettingBool(
    const QString& ALv1, const QString& ALv2, const QString& ALv3, const QString& AKey, bool AValue)
{
    prSaveSetting(ALv1, ALv2, ALv3, AKey, AValue);
}

void prSaveSettingStr(
    const QString& ALv1, const QString& ALv2, const QString& ALv3, const QString& AKey, const QString& AValue)
{
    prSaveSetting(ALv1, ALv2, ALv3, AKey, AValue);
}

int32_t fnReadSettingInt(
    const QString& ALv1, const QString& ALv2, const QString& ALv3, const QString& AKey, int32_t ADefault)
{
    if (!gSettings)
        return ADefault;
    // Missing levels are created in memory as a side effect and reach the file at the next save.
    return gSettings->ReadInteger(
        gSettings->AddChildNode(gSettings->rootJSON(), ALv1, ALv2, ALv3), AKey, ADefault);
}

bool fnIsPopUpNoticeOn(const QString& APopupId)
{
    // A blank or whitespace-only id gives false without touching the tree; otherwise a missing id
    // is added as false.
    if (!gSettings || APopupId.trimmed().isEmpty())
        return false;
    return gSettings->ReadBool(fnSettingNode(*gSettings, cPopUpNoticeNode), APopupId, false);
}

// Folders ------------------------------------------------------------------------------

QString fnGetPersonalFolder()
{
    // writableLocation may name a folder that does not exist yet; fnExistingFolder turns it into
    // empty.
    return fnExistingFolder(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
}

QString fnGetCommonDocumentsFolder()
{
    return fnExistingFolder(QStandardPaths::writableLocation(QStandardPaths::PublicShareLocation));
}

QString fnGetAppDataFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Unlike the two folders above, this one need not exist; fnGetSettingsJsonDir creates the
    // program's subfolder with mkpath.
    return folder.isEmpty() ? QString() : QDir::cleanPath(folder);
}

QString fnGetSettingsJsonDir()
{
    const QString program = fnProgramFolder();
    // Either file counts, so a folder holding only the backup is still chosen and the constructor
    // can load from it.
    if (fnFileIn(program, cSettingsFile) || fnFileIn(program, cSettingsBackupFile))
        return program;
    const QString appData = fnGetAppDataFolder();
    if (appData.isEmpty())
        return program;
    const QString own = appData + u'/' + gAppName.fnGet();
    if (fnFileIn(own, cSettingsFile) || fnFileIn(own, cSettingsBackupFile))
        return own;
    // When the subfolder cannot be created, the program folder is used instead.
    return QDir().mkpath(own) ? own : program;
}

QString fnGetSettingsIniDir()
{
    const QString program = fnProgramFolder();
    if (fnFileIn(program, cSettingsIniFile))
        return program;
    const QString appName = gAppName.fnGet();
    const QString common = fnGetCommonDocumentsFolder();
    const QString personal = fnGetPersonalFolder();
    // The shared folder is searched before the user's own one, the program's
    // subfolder before the folder itself.
    for (const QString& folder : { common, personal }) {
        if (folder.isEmpty())
            continue;
        if (fnFileIn(folder + u'/' + appName, cSettingsIniFile))
            return folder + u'/' + appName;
        if (fnFileIn(folder, cSettingsIniFile))
            return folder;
    }
    // No settings.ini anywhere: the program's subfolder of the personal folder is named, then that
    // of the shared one, without creating it; the program folder comes last.
    if (!personal.isEmpty())
        return personal + u'/' + appName;
    if (!common.isEmpty())
        return common + u'/' + appName;
    return program;
}

// JSON texts ------------------------------------------------------------------------------

int fnJsonNestingDepth(QByteArrayView AText)
{
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    bool escaped = false;
    // Only a quote outside a string opens one; inside, a backslash makes the next byte literal, so
    // \" does not close it. Closers at depth 0 are ignored, so "]]{" counts 1. Example:
    // {"a":[1,{"b":"[["}]} gives 3, the brackets in the string aside.
    for (const char c : AText) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
        } else if ((c == ']' || c == '}') && depth > 0) {
            --depth;
        }
    }
    return deepest;
}

QString fnFormatJson(const QString& AText)
{
    const QString trimmed = AText.trimmed();
    const std::string text = trimmed.toStdString();
    // Text that is too deep or is no JSON comes back trimmed but unformatted.
    if (fnJsonNestingDepth(text) > cMaxJsonDepth)
        return trimmed;
    const TJson json = TJson::parse(text, nullptr, false);
    if (json.is_discarded())
        return trimmed;
    // The replace handler writes invalid UTF-8 as replacement characters instead of throwing, and
    // false leaves non-ASCII characters unescaped.
    return QString::fromStdString(json.dump(4, ' ', false, TJson::error_handler_t::replace));
}

QString fnGetJsonString(const TJson& AObject, const QString& AKey)
{
    if (!AObject.is_object())
        return {};
    const auto found = AObject.find(fnKey(AKey));
    // A number or any other kind gives empty rather than its literal, unlike fnValueText.
    if (found == AObject.end() || !found->is_string())
        return {};
    return fnNullToEmpty(QString::fromStdString(found->get_ref<const std::string&>()));
}
