#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <nlohmann/json.hpp>

using TJson = nlohmann::ordered_json;

// A node of a settings tree, kept as its path from the file's root object.
// Ordered objects move their members when they grow, so a plain reference
// into the tree would not survive the next added key; a path does. A
// default-constructed node is nil.
class TJSONNode
{
public:
    TJSONNode() = default;

    bool fnIsNil() const { return !FValid; }
    // The element at the index of this array node (nil stays nil).
    TJSONNode fnItem(std::size_t index) const;

private:
    friend class TJSONSetting;
    using TStep = std::variant<std::string, std::size_t>;

    TJSONNode fnChild(const std::string& key) const;

    bool FValid = false;
    std::vector<TStep> FPath;
};

// One settings file: a JSON object whose member "pokaniPCA" holds the
// program's nodes. Loaded from the file or, when that is damaged, from its
// backup copy; saved whole, the old file becoming the backup only while it is
// still valid. Used on the main thread only.
class TJSONSetting
{
public:
    explicit TJSONSetting(const QString& AFileName);
    TJSONSetting(const TJSONSetting&) = delete;
    TJSONSetting& operator=(const TJSONSetting&) = delete;

    // False when the file could not be written; the old file stays then. A
    // file that already holds the tree (its save time aside) is left as it is.
    bool SaveToFile();

    // The node "pokaniPCA".
    TJSONNode rootJSON() const { return FRootJSON; }
    const QString& BackUpFileName() const { return FBackUpFileName; }

    // Gets or creates up to three nested objects below the parent; an empty
    // name ends the path, so the deepest node reached is returned. Nil for a
    // nil parent, an empty first level or a member that is no object.
    TJSONNode AddChildNode(const TJSONNode& AParent, const QString& AChildLv1, const QString& AChildLv2 = {},
        const QString& AChildLv3 = {});
    // The array member, added empty when missing; nil when the member is no
    // array.
    TJSONNode AddChildArray(const TJSONNode& AParent, const QString& AChild);

    // Sets the member, adding it when missing; nothing for a nil node.
    void AddKeyValue(const TJSONNode& ANode, const QString& AKey, const QString& AValue);
    // A text literal would otherwise become a Boolean: pass a QString.
    void AddKeyValue(const TJSONNode& ANode, const QString& AKey, const char* AValue) = delete;
    void AddKeyValue(const TJSONNode& ANode, const QString& AKey, int32_t AValue);
    void AddKeyValue(const TJSONNode& ANode, const QString& AKey, double AValue);
    void AddKeyValue(const TJSONNode& ANode, const QString& AKey, bool AValue);
    bool ValueExists(const TJSONNode& ANode, const QString& AKey) const;
    // Adds the member only when it is missing.
    void AddNotValueExists(const TJSONNode& ANode, const QString& AKey, const QString& AValue);
    void AddNotValueExists(const TJSONNode& ANode, const QString& AKey, int32_t AValue);
    void AddNotValueExists(const TJSONNode& ANode, const QString& AKey, bool AValue);
    void AddNotValueExists(const TJSONNode& ANode, const QString& AKey, const char* AValue) = delete;
    void DeleteValue(const TJSONNode& ANode, const QString& AKey);

    // Typed reads: a missing member is added with the default (kept in
    // memory until the next save) and the default returned; a member that
    // does not read as the type gives the default and stays as it is.
    QString ReadString(const TJSONNode& ANode, const QString& AKey, const QString& ADefault);
    int32_t ReadInteger(const TJSONNode& ANode, const QString& AKey, int32_t ADefault);
    double ReadFloat(const TJSONNode& ANode, const QString& AKey, double ADefault);
    bool ReadBool(const TJSONNode& ANode, const QString& AKey, bool ADefault);

    // The JSON value of the node, for reading arrays and whole objects; nil
    // gives nullptr. Valid until the tree next changes.
    const TJson* fnJson(const TJSONNode& ANode) const;
    // The same for changing array elements in place.
    TJson* fnJson(const TJSONNode& ANode);

private:
    TJson* fnObject(const TJSONNode& ANode);
    const TJson* fnObject(const TJSONNode& ANode) const;
    // The member as text (numbers as their literal), trimmed, "null" as empty;
    // nullopt when missing, after adding the default.
    template <class T>
    std::optional<QString> fnReadText(const TJSONNode& ANode, const QString& AKey, const T& ADefault);
    void prSetLastUpdateDate();
    // True when the file's bytes are this tree as a save would write it, the
    // time of the last save aside; the tree then takes the file's time.
    bool fnFileHoldsTree(const QByteArray& AFileBytes, const TJson& AFileJson);

    QString FFileName;
    QString FBackUpFileName;
    TJson FFileJSON;
    TJSONNode FRootJSON;
};

// The three settings files, opened by the settings loader and freed at
// program end; null while not loaded.
extern std::unique_ptr<TJSONSetting> gSettings;
extern std::unique_ptr<TJSONSetting> gPrinterSettings;
extern std::unique_ptr<TJSONSetting> gReceiptFormSettings;

// Short accessors of settings.json: up to three levels below "pokaniPCA" (an
// empty level ends the path), the key, then the value or default. Nothing
// happens, or the default is returned, while gSettings is null.
// Write the value and save the file; without a first level they only save.
void prSaveSettingInt(
    const QString& ALv1, const QString& ALv2, const QString& ALv3, const QString& AKey, int32_t AValue);
void prSaveSettingBool(
    const QString& ALv1, const QString& ALv2, const QString& ALv3, const QString& AKey, bool AValue);
void prSaveSettingStr(const QString& ALv1, const QString& ALv2, const QString& ALv3, const QString& AKey,
    const QString& AValue);
// A missing key is added with the default in memory, not saved.
int32_t fnReadSettingInt(
    const QString& ALv1, const QString& ALv2, const QString& ALv3, const QString& AKey, int32_t ADefault);
// True once staff chose not to see the notice again.
bool fnIsPopUpNoticeOn(const QString& APopupId);

// The folder of the three settings files, without a trailing separator: the
// program folder when a settings.json or its backup lies there, else the
// program's folder in the user's application-data folder.
QString fnGetSettingsJsonDir();
// The folder of a legacy settings.ini, without a trailing separator.
QString fnGetSettingsIniDir();
// The user's documents folder when it exists, else empty.
QString fnGetPersonalFolder();
// The folder the users of this computer share when it exists, else empty.
QString fnGetCommonDocumentsFolder();
// The user's application-data folder, else empty.
QString fnGetAppDataFolder();

// Nesting that no settings file and no message of the service comes near;
// reading or writing a deeper tree costs time and stack out of proportion.
constexpr int cMaxJsonDepth = 64;
// The deepest nesting of arrays and objects in a JSON text, found by one scan
// without parsing it (brackets inside strings do not count).
int fnJsonNestingDepth(QByteArrayView AText);

// The text trimmed and, when it is JSON no deeper than cMaxJsonDepth,
// re-written with an indentation of 4.
QString fnFormatJson(const QString& AText);
// The member's text through fnNullToEmpty when it is a JSON string, else empty.
QString fnGetJsonString(const TJson& AObject, const QString& AKey);
