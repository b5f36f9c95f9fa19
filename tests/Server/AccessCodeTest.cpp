/*
 * Tests the access-code helpers. Settings are read from an INI-style file, and environment
 * variables take precedence over it. The expected code is derived per screen type and date. A
 * typed code is judged and given its message text, and the four-digit field is edited from a
 * keypad. Each test builds its own inputs in memory or in a scratch folder and checks the helpers'
 * return values directly, so the tests need no particular order.
 */
#include <gtest/gtest.h>

#include <vector>

#include <QDate>
#include <QFile>

#include "Agent/Server/uAccessCode.h"
#include "Agent/Server/uLoginInput.h"
#include "tests/support/TestSupport.h"

namespace {

// Succeeds only when the file opens and every byte goes out in one write. A short write counts as
// failure, so the ASSERT below stops the test before a partial file is loaded.
bool fnWriteFile(const QString& name, const QByteArray& content)
{
    QFile file(name);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// A minimal file with the [Access] section and all three keys. The loaded values are compared with
// these verbatim, so changing one here means changing the expectations below.
const QByteArray cAccessFile = "[Access]\nAccessCode=1357\nAdministratorSecret=test-secret\n"
                               "RemoteSupportUrl=https://support.example/remote\n";

} // namespace

TEST(AccessCode, SettingsComeFromTheFileAndEachVariableOverridesItsValue)
{
    TTestDir dir;
    // The file lives in the test's own folder, so the missing-file case below can ask for a name
    // beside it that was never written.
    const QString file = dir.fnFile(QStringLiteral("QXAgent.access"));
    ASSERT_TRUE(fnWriteFile(file, cAccessFile));

    TAccessCodeSettings settings = fnLoadAccessCodeSettings(file);
    EXPECT_EQ(settings.FAccessCode, QStringLiteral("1357"));
    EXPECT_EQ(settings.FAdministratorSecret, QByteArray("test-secret"));
    EXPECT_EQ(settings.FRemoteSupportUrl, QStringLiteral("https://support.example/remote"));

    {
        // The test expects these overrides to last only for this block. The missing-file load
        // after the block finds an empty code, not 2468.
        TScopedEnv code("QX_ACCESS_CODE", "2468");
        TScopedEnv secret("QX_ADMIN_CODE_SECRET", "other-secret");
        TScopedEnv url("QX_REMOTE_SUPPORT_URL", "https://elsewhere.example/");
        settings = fnLoadAccessCodeSettings(file);
        EXPECT_EQ(settings.FAccessCode, QStringLiteral("2468"));
        EXPECT_EQ(settings.FAdministratorSecret, QByteArray("other-secret"));
        EXPECT_EQ(settings.FRemoteSupportUrl, QStringLiteral("https://elsewhere.example/"));
    }

    // With no file and no variables, both the code and the secret come back empty.
    settings = fnLoadAccessCodeSettings(dir.fnFile(QStringLiteral("missing.access")));
    EXPECT_TRUE(settings.FAccessCode.isEmpty());
    EXPECT_TRUE(settings.FAdministratorSecret.isEmpty());
    // Screen types 0, 1 and 2 are tried with empty settings, and the typed 0000 must be judged
    // wrong for each. An empty expectation therefore never matches any typed code.
    for (int32_t screenType : {0, 1, 2}) {
        const QString expected = fnExpectedAccessCode(settings, screenType, QDate(2026, 12, 13));
        EXPECT_EQ(fnCheckAccessCode(QStringLiteral("0000"), expected), acWrong) << "nothing set, nothing accepted";
    }
}

TEST(AccessCode, ShippedFileKeepsTheRemoteSupportCode)
{
    // QX_SOURCE_DIR is a string macro joined to the literal. The test reads the configuration kept
    // in the source tree, so changing its code, making its secret shorter than 32 bytes or giving
    // it a non-HTTPS URL fails here.
    const TAccessCodeSettings settings =
        fnLoadAccessCodeSettings(QStringLiteral(QX_SOURCE_DIR "/config/QXAgent.access"));
    EXPECT_EQ(settings.FAccessCode, QStringLiteral("7249"));
    EXPECT_GE(settings.FAdministratorSecret.size(), 32);
    EXPECT_TRUE(settings.FRemoteSupportUrl.startsWith(QStringLiteral("https://")));
}

TEST(AccessCode, CodesPerScreenTypeAndDate)
{
    TAccessCodeSettings settings;
    settings.FAccessCode = QStringLiteral("7249");
    settings.FAdministratorSecret = "test-secret";
    struct TCase { const char* name; int32_t screenType; QDate date; const char* expected; };
    // The administrator codes: HMAC-SHA256 of the date under the secret, its
    // first four bytes as a big-endian number modulo 10000.
    const std::vector<TCase> cases{
        {"remote support", cAccessRemoteSupport, QDate(2026, 12, 13), "7249"},
        {"meal-ticket status", cAccessMealTicketStatus, QDate(2026, 12, 14), "7249"},
        {"administrator, one day", cAccessAdministrator, QDate(2026, 12, 13), "3918"},
        {"administrator, the next", cAccessAdministrator, QDate(2026, 12, 14), "8330"},
    };
    // Remote support and meal-ticket status take the configured code unchanged on any date. The
    // administrator screen's code changes from one day to the next.
    for (const TCase& c : cases)
        EXPECT_EQ(fnExpectedAccessCode(settings, c.screenType, c.date), QLatin1String(c.expected)) << c.name;
    // A one-byte key checks only the length. A value below 1000 after the modulo must still come
    // out as four characters, with leading zeros.
    EXPECT_EQ(fnAdministratorCode(QByteArray("k"), QDate(2026, 1, 1)).length(), 4) << "padded to four digits";
}

TEST(AccessCode, TypedCodeIsJudged)
{
    struct TCase { const char* name; const char* typed; TAccessCheck expected; const char* text; };
    // Each case pairs a typed text with its verdict and with the message shown for that verdict;
    // an accepted code has an empty message.
    const std::vector<TCase> cases{
        {"empty", "", acEmpty, "비밀번호를 입력해 주세요."},
        {"three digits", "724", acWrongLength, "비밀번호는 4자리입니다."},
        {"wrong", "7248", acWrong, "비밀번호가 틀렸습니다."},
        {"right", "7249", acAccepted, ""},
    };
    for (const TCase& c : cases) {
        // The expected code is fixed at 7249. Emptiness is judged before length and length before
        // comparison, so 724 is reported as too short rather than wrong.
        const TAccessCheck check = fnCheckAccessCode(QString::fromUtf8(c.typed), QStringLiteral("7249"));
        EXPECT_EQ(check, c.expected) << c.name;
        EXPECT_EQ(fnAccessCheckText(check), QString::fromUtf8(c.text)) << c.name;
    }
}

TEST(AccessCode, KeypadEditing)
{
    struct TCase
    {
        const char* name;
        // The states below are read as text, caret, then a selection given by its start and
        // length, as the rows bear out.
        TEditState before;
        char key;  // a digit, 'B' back, 'C' clear
        bool accepted;
        TEditState after;
    };
    // In the part-selection row the selection starts at 1 and spans 2 characters ("23"). The 9
    // replaces it, giving "194" with the caret at 2, just after the 9. The fifth digit is refused
    // because the limit passed below is 4. Back at position 0 leaves "123" as it was.
    const std::vector<TCase> cases{
        {"digit at the end", {QStringLiteral("12"), 2, 2, 0}, '3', true, {QStringLiteral("123"), 3, 3, 0}},
        {"digit at the caret", {QStringLiteral("13"), 1, 1, 0}, '2', true, {QStringLiteral("123"), 2, 2, 0}},
        {"fifth digit refused", {QStringLiteral("1234"), 4, 4, 0}, '5', false, {QStringLiteral("1234"), 4, 4, 0}},
        {"whole selection replaced", {QStringLiteral("1234"), 4, 0, 4}, '9', true, {QStringLiteral("9"), 1, 1, 0}},
        {"part selection replaced", {QStringLiteral("1234"), 3, 1, 2}, '9', true, {QStringLiteral("194"), 2, 2, 0}},
        {"back before the caret", {QStringLiteral("123"), 2, 2, 0}, 'B', true, {QStringLiteral("13"), 1, 1, 0}},
        {"back at the start", {QStringLiteral("123"), 0, 0, 0}, 'B', true, {QStringLiteral("123"), 0, 0, 0}},
        {"back deletes the selection", {QStringLiteral("1234"), 3, 1, 2}, 'B', true, {QStringLiteral("14"), 1, 1, 0}},
        {"clear", {QStringLiteral("1234"), 2, 2, 0}, 'C', true, {QString(), 0, 0, 0}},
    };
    for (const TCase& c : cases) {
        TEditState field = c.before;
        // Back and clear return nothing, so only a digit can be refused; the other keys count as
        // accepted.
        bool accepted = true;
        if (c.key == 'B')
            prKeypadBack(field);
        else if (c.key == 'C')
            prKeypadClear(field);
        else
            accepted = fnKeypadDigit(field, QLatin1Char(c.key), 4);
        EXPECT_EQ(accepted, c.accepted) << c.name;
        // Only text and caret are compared; the selection part of the expected state is not
        // checked.
        EXPECT_EQ(field.FText, c.after.FText) << c.name;
        EXPECT_EQ(field.FCaret, c.after.FCaret) << c.name;
    }
}
