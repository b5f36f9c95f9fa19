/*
 * Drives the login window through a fixture that builds it lazily over fakes for host lookup,
 * restart hand-over, program termination and the printer-settings dialog, then checks it by
 * clicking its widgets. The tests cover the on-screen keypad and field lengths, switching the
 * business-number form, signing in by button and by auto-login after a restart, refusing to close
 * while busy, and the copy-data messages that restore the window, end the program or show a
 * downloader failure. Each test reaches the window through fnWindow. SetUp and TearDown reset the
 * globals the tests set or check.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include "Agent/Common/uSystem.h"
#include "Agent/Widgets/uMessagePopUp.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Server/uAccessNumber.h"
#include "Agent/Server/uAutoLogin.h"
#include "Agent/Server/ui/uQXAgentLogin.h"
#include "tests/Server/LoginFixture.h"
#include "tests/support/WidgetTestSupport.h"

namespace {

// The login window over the simulator's demo business, with a copy-data link
// of its own and the program's end recorded instead of done.
class QXAgentLoginTest : public TLoginFixture
{
protected:
    // Clears the auto-logout and downloader globals, so a value left by an earlier test cannot
    // start an automatic sign-in or change the copy-data results here.
    void SetUp() override
    {
        TLoginFixture::SetUp();
        gRunModeAutoLogout = false;
        gDownloaderUpdateFailed = false;
        gDownloaderProcess = 0;
    }
    void TearDown() override
    {
        // The window is destroyed before TLoginFixture::TearDown runs, while the context and fakes
        // it was built over still exist.
        FWindow.reset();
        gRunModeAutoLogout = false;
        gRunModeRerun = false;
        gUpdateRestartPending = false;
        TLoginFixture::TearDown();
    }

    // Builds the window on the first call only, so anything its construction depends on, such as
    // gRunModeAutoLogout or FHandOver in the restart test, must be set before that call. The
    // lambdas capture this, so they read FHandOver and record into FTerminations and
    // FPrinterSettingsOwners when the window calls them.
    TfrmQXAgentLogin& fnWindow()
    {
        if (!FWindow) {
            TLoginWindowContext context;
            context.FLogin = fnContext();
            context.FResolver = FResolver;
            context.FRestartHandOver = [this] { return FHandOver; };
            // Termination is counted instead of carried out, so a downloader rerun can be checked
            // without ending the test program.
            context.FTerminateApplication = [this] { ++FTerminations; };
            // The link name includes the process id, so each running test process gets a different
            // copy-data name.
            context.FCopyDataLink = QStringLiteral("QXAgentLoginTest-%1").arg(QCoreApplication::applicationPid());
            context.FShowPrinterSettings = [this](QWidget* owner) { FPrinterSettingsOwners.append(owner); };
            FWindow = std::make_unique<TfrmQXAgentLogin>(std::move(context));
        }
        return *FWindow;
    }
    // Shown, active and with the field focused, as the keypad needs.
    void prShowFocused(QLineEdit* field)
    {
        TfrmQXAgentLogin& window = fnWindow();
        window.show();
        window.activateWindow();
        field->setFocus();
        // Focus arrives through the event loop, so it is awaited before any key is pressed.
        ASSERT_TRUE(fnWaitUntil([&] { return field->hasFocus(); }));
    }
    void prKey(TImage* key) { prMouseClick(key); }

    // Shared with the window's context, so the fake stays alive as long as either side holds it.
    std::shared_ptr<THostResolverFake> FResolver = std::make_shared<THostResolverFake>();
    TRestartHandOver FHandOver;
    int FTerminations = 0;
    QList<QWidget*> FPrinterSettingsOwners;
    std::unique_ptr<TfrmQXAgentLogin> FWindow;
};

} // namespace

TEST_F(QXAgentLoginTest, KeypadTypesIntoTheFocusedFieldUpToItsLength)
{
    TfrmQXAgentLogin& window = fnWindow();
    prShowFocused(window.edtID);
    // Eleven digits are pressed into a field that keeps ten, so the final 7 is dropped.
    for (int digit : {1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 7})
        prKey(window.btnNum[digit]);
    EXPECT_EQ(window.edtID->text(), QStringLiteral("1234567890"));
    // With only the last character selected, the next digit replaces it: the final 0 becomes 5.
    window.edtID->setSelection(9, 1);
    prKey(window.btnNum[5]);
    EXPECT_EQ(window.edtID->text(), QStringLiteral("1234567895"));
    prKey(window.btnNum_back);
    EXPECT_EQ(window.edtID->text(), QStringLiteral("123456789"));

    prShowFocused(window.edtPass);
    // The password field stops at six of the seven digits pressed, and typing there leaves the ID
    // field unchanged.
    for (int digit : {1, 2, 3, 4, 5, 6, 7})
        prKey(window.btnNum[digit]);
    EXPECT_EQ(window.edtPass->text(), QStringLiteral("123456"));
    EXPECT_EQ(window.edtID->text(), QStringLiteral("123456789"));
    prKey(window.btnNum_clear);
    EXPECT_TRUE(window.edtPass->text().isEmpty());
}

TEST_F(QXAgentLoginTest, ThePrinterButtonOpensThePrinterSettingsOverTheWindow)
{
    TfrmQXAgentLogin& window = fnWindow();
    window.show();
    prMouseClick(window.btnPrinterSetting);
    // The callback receives the window as owner; a list holding exactly that one pointer shows the
    // dialog was requested once.
    EXPECT_EQ(FPrinterSettingsOwners, QList<QWidget*>{&window});
}

TEST_F(QXAgentLoginTest, TheShortFormCutsALongerNumber)
{
    TfrmQXAgentLogin& window = fnWindow();
    window.show();
    // The sub form sets gLoginType to 1 and lets the field hold all 14 digits.
    window.prBizNoFormClick(bfBizNoSub);
    EXPECT_EQ(gLoginType, 1);
    window.edtID->setText(QStringLiteral("12345678901234"));
    EXPECT_EQ(window.edtID->text().size(), 14);
    // Pressing the plain-form label sets gLoginType back to 0, cuts 12345678901234 to its first
    // ten digits, moves the cursor to the end at 10 and limits the field to 10.
    prMousePress(window.lblBizno);
    EXPECT_EQ(window.fnBizNoForm(), bfBizNo);
    EXPECT_EQ(gLoginType, 0);
    EXPECT_EQ(window.edtID->text(), QStringLiteral("1234567890"));
    EXPECT_EQ(window.edtID->cursorPosition(), 10);
    EXPECT_EQ(window.edtID->maxLength(), 10);
}

TEST_F(QXAgentLoginTest, SignsInByTheButtonAndEndsWithOK)
{
    TfrmQXAgentLogin& window = fnWindow();
    window.show();
    window.edtID->setText(QStringLiteral("1234567890"));
    window.edtPass->setText(QStringLiteral("123456"));
    prMouseClick(window.btnLogin);
    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_FALSE(window.isVisible());
    // The ten-digit number is stored as 14 digits with four trailing zeros: 1234567890 becomes
    // 12345678900000.
    EXPECT_EQ(gBizRegNo.fnGet(), QStringLiteral("12345678900000"));
    EXPECT_FALSE(window.fnLoginBusy());
    EXPECT_EQ(fnRequests(cCheckLoginPath).size(), 1);
}

TEST_F(QXAgentLoginTest, ARestartWithAutoLogoutFillsBothFieldsAndSignsInOnce)
{
    // With auto-logout on, the handed-over 14-digit number is shown in the plain form cut to ten
    // digits, and the login timer signs in without a click, sending exactly one check-login
    // request.
    gRunModeAutoLogout = true;
    FHandOver = {QStringLiteral("12345678900000"), QStringLiteral("123456")};
    TfrmQXAgentLogin& window = fnWindow();
    window.show();
    EXPECT_EQ(window.fnBizNoForm(), bfBizNo);
    EXPECT_EQ(window.edtID->text(), QStringLiteral("1234567890"));
    EXPECT_EQ(window.edtPass->text(), QStringLiteral("123456"));
    ASSERT_TRUE(window.tmLogin.isActive());
    ASSERT_TRUE(fnWaitUntil([&] { return window.result() == QDialog::Accepted; }));
    EXPECT_EQ(fnRequests(cCheckLoginPath).size(), 1);
}

TEST_F(QXAgentLoginTest, TheBusyWindowRefusesToClose)
{
    TfrmQXAgentLogin& window = fnWindow();
    window.show();
    // While busy, Cancel is disabled and neither close() nor reject() hides the window; once busy
    // is cleared, Cancel closes it with Rejected.
    window.prSetLoginBusy(true);
    EXPECT_FALSE(window.btnCancel->isEnabled());
    window.close();
    window.reject();
    EXPECT_TRUE(window.isVisible());
    window.prSetLoginBusy(false);
    prMouseClick(window.btnCancel);
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Rejected);
}

TEST_F(QXAgentLoginTest, CopyDataRestoresAndTheDownloaderRerunEndsTheProgram)
{
    TfrmQXAgentLogin& window = fnWindow();
    window.show();
    // Restore answers 1 and starts the restore timer; a code the window does not handle answers 0
    // and ends nothing.
    EXPECT_EQ(window.fnCopyData(CD_RESTORE_WINDOW, {}), 1);
    EXPECT_TRUE(window.tmRestoreWindow.isActive());
    EXPECT_EQ(window.fnCopyData(4711, {}), 0);
    EXPECT_EQ(FTerminations, 0);
    // The downloader rerun answers 1, marks an update restart as pending and calls the termination
    // callback once.
    EXPECT_EQ(window.fnCopyData(CD_DOWNLOADER_RERUN, {}), 1);
    EXPECT_TRUE(gUpdateRestartPending);
    EXPECT_EQ(FTerminations, 1);
}

TEST_F(QXAgentLoginTest, ADownloaderFailureTextIsCutAt1023Characters)
{
    TfrmQXAgentLogin& window = fnWindow();
    window.show();
    // A two-character prefix, 1021 characters and TAIL make 1027 characters; TAIL begins after
    // character 1023, so only it falls past the cut.
    const QString message = QStringLiteral("9^") + QString(1021, u'가') + QStringLiteral("TAIL");
    // The payload holds the message's UTF-16 code units, two bytes each.
    QByteArray payload(reinterpret_cast<const char*>(message.utf16()), message.size() * 2);
    QString shown;
    // The popup is read and closed as soon as it appears, so fnCopyData can return and its text
    // can be checked afterwards.
    prWhen([] { return !gMessagePopUp.isNull(); },
           [&] {
               for (QLabel* label : gMessagePopUp->findChildren<QLabel*>())
                   shown += label->text();
               gMessagePopUp->close();
           });
    EXPECT_EQ(window.fnCopyData(CD_DOWNLOADER_FAILED, payload), 1);
    EXPECT_TRUE(gDownloaderUpdateFailed);
    EXPECT_TRUE(shown.contains(QString(1021, u'가'))) << shown.size();
    EXPECT_FALSE(shown.contains(QStringLiteral("TAIL")));
}

TEST_F(QXAgentLoginTest, ScreenshotsOfItsTellingStates)
{
    TfrmQXAgentLogin& window = fnWindow();
    window.show();
    // Four states are saved: empty; the 14-digit form with both field errors and an empty login
    // error shown; the auto-login image with a waiting message; the password field focused.
    EXPECT_TRUE(fnSaveScreenshot(&window, QStringLiteral("QXAgentLogin_empty")));

    window.prBizNoFormClick(bfBizNoSub);
    window.edtID->setText(QStringLiteral("12345678901234"));
    window.edtPass->setText(QStringLiteral("12"));
    window.prSetFieldErrorVisible(lfID, true);
    window.prSetFieldErrorVisible(lfPass, true);
    window.prSetLoginErrorText(QString());
    window.prSetLoginErrorVisible(true);
    EXPECT_TRUE(fnSaveScreenshot(&window, QStringLiteral("QXAgentLogin_14digits_errors")));

    window.prSetFieldErrorVisible(lfID, false);
    window.prSetFieldErrorVisible(lfPass, false);
    window.prSetAutoLoginImage(true);
    window.prSetLoginErrorText(QStringLiteral("인터넷 연결을 기다리고 있습니다."));
    EXPECT_TRUE(fnSaveScreenshot(&window, QStringLiteral("QXAgentLogin_autologin_waiting")));

    window.prSetLoginErrorVisible(false);
    prShowFocused(window.edtPass);
    EXPECT_TRUE(fnSaveScreenshot(&window, QStringLiteral("QXAgentLogin_focused")));
}
