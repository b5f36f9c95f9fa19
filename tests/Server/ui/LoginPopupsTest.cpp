/*
 * Widget tests for the login popups: the internet-failure popup, the boss-site button on the full
 * and failed login popups, and the access-code keypad. The fixture writes an access file with a
 * fixed code and a remote-support address into a test program folder. It also installs a fixed
 * server clock, and a recorder takes the place of the browser. Tests press and click the popups'
 * images through mouse helpers, then check texts, visibility, focus, the dialog result and the
 * addresses opened, and save screenshots along the way.
 */
#include <gtest/gtest.h>

#include <vector>

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include "Agent/Common/uCurrentDateTime.h"
#include "Agent/Common/uGlobal.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Server/ui/uLoginFail.h"
#include "Agent/Server/ui/uLoginFull.h"
#include "Agent/Server/ui/uLoginInternetFail.h"
#include "Agent/Server/ui/uRemotSupportPASS.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WidgetTestSupport.h"

namespace {

// Returns FCurrent as the server time, and setting the server time simply overwrites it, so each
// row sets FCurrent before building its dialog.
class TFixedRunningClock final : public TRunningClock
{
public:
    QDateTime FCurrent;
    QDateTime fnCurrent() const override { return FCurrent; }
    void prSetCurrent(const QDateTime& serverTime) override { FCurrent = serverTime; }
};

// The program folder with the access-code file, a recorder in place of the
// browser and the server clock.
class LoginPopups : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The access file gives the fixed code 7249 and the remote-support address that a right
        // code opens; the clock installed here is removed again in TearDown by passing nullptr.
        gAppDir.prSet(FDir.fnPath());
        QFile file(FDir.fnFile(QStringLiteral("QXAgent.access")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Access]\nAccessCode=7249\nAdministratorSecret=test-secret\n"
                   "RemoteSupportUrl=https://support.example/remote\n");
        file.close();
        FClock.FCurrent = QDateTime(QDate(2026, 12, 13), QTime(10, 0));
        prInstallRunningClock(&FClock);
    }
    void TearDown() override
    {
        // Uninstalled before FClock is destroyed, so nothing goes on reading this fixture's clock.
        prInstallRunningClock(nullptr);
        gAppDir.prSet(QString());
        gBossSiteUrl.prSet(QString());
    }

    // The keypad shown and its edit focused, as the keys need.
    void prShow(TfrmRemotSupportPASS& keypad)
    {
        keypad.show();
        keypad.activateWindow();
        // The keys edit only while the edit has focus, so typing before this wait would change
        // nothing.
        ASSERT_TRUE(fnWaitUntil([&] { return keypad.ed_PassNumber->hasFocus(); }));
    }

    void prType(TfrmRemotSupportPASS& keypad, const QString& keys)
    {
        for (const QChar key : keys) {
            // C maps to the clear-all image, B to back, and a digit to its numbered image.
            TImage* image = key == QLatin1Char('C')   ? keypad.Img_AllDelete
                            : key == QLatin1Char('B') ? keypad.Img_Back
                                                      : keypad.Img_Num[key.digitValue()];
            prMouseClick(image);
        }
    }

    TTestDir FDir;
    TFixedRunningClock FClock;
    // Takes the addresses that would go to the browser.
    TUrlOpenerStandIn FBrowser;
};

} // namespace

TEST_F(LoginPopups, InternetFailShowsItsThreeLinesAndClosesWithOK)
{
    TfrmLoginInternetFail popUp(nullptr);
    popUp.show();
    // Only the OK panel shows, and the three message lines must sit top to bottom.
    EXPECT_FALSE(popUp.pnlOKCancel->isVisible());
    EXPECT_TRUE(popUp.pnlOK->isVisible());
    EXPECT_EQ(popUp.lblMsg2->text(), QStringLiteral("주문접수 POS에 접속할 수 없습니다."));
    EXPECT_LT(popUp.lblMsg1->y(), popUp.lblMsg2->y());
    EXPECT_LT(popUp.lblMsg2->y(), popUp.lblMsg3->y());
    fnSaveScreenshot(&popUp, QStringLiteral("login_internet_fail"));
    prMouseClick(popUp.btnOK);
    EXPECT_EQ(popUp.result(), QDialog::Accepted);
}

TEST_F(LoginPopups, BossSiteButtonOpensTheSiteWhenKnownAndClosesWithOK)
{
    // Each site setting runs on both popups. Pressing swaps the button to its _ON image and
    // releasing swaps it back to _OFF. The dialog is Accepted after the release; with no site URL
    // nothing opens.
    struct TCase { const char* name; QString url; QStringList opened; };
    const std::vector<TCase> cases{
        {"no site", QString(), {}},
        {"site", QStringLiteral("https://boss.example/"), {QStringLiteral("https://boss.example/")}},
    };
    for (const TCase& c : cases) {
        for (bool full : {true, false}) {
            gBossSiteUrl.prSet(c.url);
            FBrowser.prClear();
            std::unique_ptr<TfrmPopUpBase> popUp;
            if (full)
                popUp = std::make_unique<TfrmLoginFull>(nullptr);
            else
                popUp = std::make_unique<TfrmLoginFail>(nullptr);
            popUp->show();
            EXPECT_EQ(popUp->btnOK->fnApplyResName(), QStringLiteral("IMG_GO_BOSS_SITE_OFF"));
            prMousePress(popUp->btnOK);
            EXPECT_EQ(popUp->btnOK->fnApplyResName(), QStringLiteral("IMG_GO_BOSS_SITE_ON"));
            if (c.url.isEmpty())
                fnSaveScreenshot(popUp.get(), full ? QStringLiteral("login_full") : QStringLiteral("login_fail"));
            prMouseRelease(popUp->btnOK);
            EXPECT_EQ(popUp->btnOK->fnApplyResName(), QStringLiteral("IMG_GO_BOSS_SITE_OFF"));
            EXPECT_EQ(popUp->result(), QDialog::Accepted) << c.name;
            EXPECT_TRUE(FBrowser.fnWaitOpened(c.opened)) << c.name << ": " << FBrowser.fnOpened().join(u' ').toStdString();
        }
    }
}

TEST_F(LoginPopups, KeypadKeysEditOnlyWhileTheEditHasTheFocus)
{
    TfrmRemotSupportPASS keypad(nullptr);
    EXPECT_EQ(keypad.ScreenType(), 0);
    EXPECT_FALSE(keypad.Lb_NotPass->isVisible());
    prShow(keypad);
    struct TCase { const char* name; const char* keys; const char* text; };
    // The rows run on one keypad in sequence, each starting from the text the previous row left:
    // the edit takes at most four digits, B drops the last digit, and C empties it.
    const std::vector<TCase> cases{
        {"four digits", "7249", "7249"},
        {"a fifth is refused", "5", "7249"},
        {"back", "B", "724"},
        {"clear", "C", ""},
        {"again", "12", "12"},
    };
    for (const TCase& c : cases) {
        prType(keypad, QLatin1String(c.keys));
        EXPECT_EQ(keypad.ed_PassNumber->text(), QLatin1String(c.text)) << c.name;
    }
    // With everything selected, a digit replaces the selection; after clearFocus, the same key
    // changes nothing.
    keypad.ed_PassNumber->selectAll();
    prType(keypad, QStringLiteral("9"));
    EXPECT_EQ(keypad.ed_PassNumber->text(), QStringLiteral("9")) << "a selection is replaced";

    keypad.ed_PassNumber->clearFocus();
    prType(keypad, QStringLiteral("3"));
    EXPECT_EQ(keypad.ed_PassNumber->text(), QStringLiteral("9")) << "without the focus the keys do nothing";
}

TEST_F(LoginPopups, KeypadConfirmPerScreenType)
{
    struct TCase
    {
        const char* name;
        int32_t screenType;
        QDate serverDate;
        const char* typed;
        const char* error;  // empty: accepted
        QStringList opened;
    };
    const QStringList remote{QStringLiteral("https://support.example/remote")};
    // Screen type 0 takes the fixed 7249 and opens the remote-support address, and type 2 takes
    // the same code but opens nothing. Type 1 rejects the fixed code and takes a code that changes
    // with the server date: 3918 is accepted on 12-13 but refused on 12-14, where 8330 is
    // accepted.
    const std::vector<TCase> cases{
        {"remote support, empty", 0, QDate(2026, 12, 13), "", "비밀번호를 입력해 주세요.", {}},
        {"remote support, three digits", 0, QDate(2026, 12, 13), "724", "비밀번호는 4자리입니다.", {}},
        {"remote support, wrong", 0, QDate(2026, 12, 13), "7248", "비밀번호가 틀렸습니다.", {}},
        {"remote support, right", 0, QDate(2026, 12, 13), "7249", "", remote},
        {"meal-ticket status opens no page", 2, QDate(2026, 12, 13), "7249", "", {}},
        {"administrator, the day's code", 1, QDate(2026, 12, 13), "3918", "", {}},
        {"administrator, yesterday's code", 1, QDate(2026, 12, 14), "3918", "비밀번호가 틀렸습니다.", {}},
        {"administrator, the next day's", 1, QDate(2026, 12, 14), "8330", "", {}},
        {"administrator, the fixed code", 1, QDate(2026, 12, 14), "7249", "비밀번호가 틀렸습니다.", {}},
    };
    for (const TCase& c : cases) {
        FClock.FCurrent = QDateTime(c.serverDate, QTime(10, 0));
        FBrowser.prClear();
        TfrmRemotSupportPASS keypad(nullptr);
        keypad.setScreenType(c.screenType);
        prShow(keypad);
        prType(keypad, QLatin1String(c.typed));
        prMouseClick(keypad.Img_RemotConfirm);
        const QString error = QString::fromUtf8(c.error);
        // A refusal leaves the dialog open with result 0, shows the message and gives focus back
        // to the edit. A wrong code also selects the whole text, so the next key replaces it.
        EXPECT_EQ(keypad.result(), error.isEmpty() ? QDialog::Accepted : 0) << c.name;
        EXPECT_EQ(keypad.Lb_NotPass->isVisible(), !error.isEmpty()) << c.name;
        if (!error.isEmpty()) {
            EXPECT_EQ(keypad.Lb_NotPass->text(), error) << c.name;
            EXPECT_TRUE(keypad.ed_PassNumber->hasFocus()) << c.name;
        }
        if (error == QStringLiteral("비밀번호가 틀렸습니다.")) {
            EXPECT_EQ(keypad.ed_PassNumber->selectedText(), keypad.ed_PassNumber->text()) << c.name;
        }
        EXPECT_TRUE(FBrowser.fnWaitOpened(c.opened)) << c.name << ": " << FBrowser.fnOpened().join(u' ').toStdString();
        if (c.screenType == 0 && QByteArray(c.typed) == "7248")
            fnSaveScreenshot(&keypad, QStringLiteral("access_keypad_wrong_code"));
    }
}

TEST_F(LoginPopups, KeypadEnterConfirmsAndCloseCancels)
{
    TfrmRemotSupportPASS keypad(nullptr);
    prShow(keypad);
    fnSaveScreenshot(&keypad, QStringLiteral("access_keypad"));
    prType(keypad, QStringLiteral("7249"));
    // Enter in the edit confirms just as the confirm image does. The second keypad is shut with
    // its close image, which rejects the dialog on screen type 2.
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(keypad.ed_PassNumber, &enter);
    EXPECT_EQ(keypad.result(), QDialog::Accepted);

    TfrmRemotSupportPASS closed(nullptr);
    closed.setScreenType(2);
    closed.Lb_Login->setText(QStringLiteral("“식권 현황” 비밀번호"));
    prShow(closed);
    fnSaveScreenshot(&closed, QStringLiteral("access_keypad_meal_ticket"));
    prMouseClick(closed.Img_Close);
    EXPECT_EQ(closed.result(), QDialog::Rejected);
}

