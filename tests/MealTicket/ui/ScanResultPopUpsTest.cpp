/*
 * Tests the scan result popups that fnCreateScanResultPopUp makes from a scan result: which popup
 * class each state, data kind and message selects, and the panel and text colours, lines, size and
 * sound resource each one shows. Every popup closes itself 1400 ms after showing, and the tests
 * check that timing too. The fixture points the global app directory at a test directory, sets the
 * meal-ticket volume and installs a sound manager over a recording player; its destructor undoes
 * this in reverse order. Separate tests cover the amount's layout under a foreign locale, the QR
 * label's place in the refusal's text gap, and a modal run ended by the popup's own timer.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QApplication>
#include <QLabel>
#include <QLocale>
#include <QTimer>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uMealTicket.h"
#include "Agent/Common/uSoundManager.h"
#include "Agent/MealTicket/ui/uScanResultPopUps.h"
#include "tests/support/SoundFake.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WidgetTestSupport.h"

namespace {

// Its last four characters, "2345", are what the success popups show as the ticket number.
const QString cTicketNo = QStringLiteral("MT2026121300012345");

// A ticket as the validation thread hands it over: its announcement
// switches and voices, 12,500 won.
struct TTicketSound
{
    // Both announcements on by default, with one voice for success and another for failure.
    bool FSuccessOn = true;
    int32_t FSuccessVoice = mstFemaleAnnouncer;
    bool FFailureOn = true;
    int32_t FFailureVoice = mstMaleAnnouncer;
};

std::unique_ptr<TMealTicket> fnTicket(const TTicketSound& sound)
{
    auto ticket = std::make_unique<TMealTicket>();
    ticket->SetMealTcktNo(cTicketNo);
    ticket->SetMenuAmt(12500);
    ticket->SetSuccessSoundYN(sound.FSuccessOn);
    ticket->SetSuccessSoundType(sound.FSuccessVoice);
    ticket->SetFailureSoundYN(sound.FFailureOn);
    ticket->SetFailureSoundType(sound.FFailureVoice);
    return ticket;
}

TScanResult fnResult(TScannerState state, TScanDataType kind, const QString& message, bool withTicket,
                     const TTicketSound& sound = {})
{
    // The popup factory sees the ticket only when withTicket is set; without it the success popup
    // falls back to an empty number and an amount of 0.
    TScanResult result;
    result.ScannerID = 1;
    result.ScannerState = state;
    result.ScanDataType = kind;
    result.ScanMsg = message;
    if (withTicket)
        result.MealTicket = fnTicket(sound);
    return result;
}

struct TPopUpCase
{
    const char* FName;
    TScannerState FState;
    TScanDataType FKind;
    QString FMessage;
    bool FWithTicket;
    TTicketSound FSound;
    // Expected: the class (empty: no popup), panel and text colour, the
    // lines, and the sound resource played (empty: none).
    const char* FClass;
    QColor FColour;
    QColor FTextColour;
    QStringList FLines;
    const char* FResource;
};

void PrintTo(const TPopUpCase& c, std::ostream* os)
{
    *os << c.FName;
}

const QColor cWhite(Qt::white);
const QStringList cSuccessLines{QStringLiteral("식권번호"), QStringLiteral("2345"), QStringLiteral("12,500"),
                                QStringLiteral("원"), QStringLiteral("사용완료")};
const QStringList cFailureLines{QStringLiteral("사용불가"), QStringLiteral("유효하지 않은 식권입니다.")};

// The table shows that success with the default voice plays SOUND_SCAN_SUCCESS_2, while success
// without a ticket plays SOUND_SCAN_SUCCESS_1. A switched-off announcement plays nothing. A
// lowercase "pos" message still picks the POS popup. Any other failure message, and the waiting
// state, give no popup. An error plays SOUND_ERROR even with both switches off.
const std::vector<TPopUpCase> cPopUpCases{
    {"success_meal_ticket", ssSuccess, sdMealTicket, {}, true, {}, "TfrmScanSuccessPopUp", QColor(0, 203, 9),
     cWhite, cSuccessLines, "SOUND_SCAN_SUCCESS_2"},
    {"success_announcement_off", ssSuccess, sdMealTicket, {}, true, {false, 2, true, 1}, "TfrmScanSuccessPopUp",
     QColor(0, 203, 9), cWhite, cSuccessLines, ""},
    {"success_without_ticket", ssSuccess, sdMealTicket, {}, false, {}, "TfrmScanSuccessPopUp", QColor(0, 203, 9),
     cWhite, {QStringLiteral("식권번호"), QString(), QStringLiteral("0"), QStringLiteral("원"), QStringLiteral("사용완료")},
     "SOUND_SCAN_SUCCESS_1"},
    {"success_esg", ssSuccess, sdESG, {}, true, {}, "TfrmScanSuccessESGPopUp", QColor(0, 203, 9), cWhite,
     {QStringLiteral("식권번호"), QStringLiteral("2345"), QStringLiteral("확인완료")}, ""},
    {"success_shop_meal", ssSuccess, sdShopMeal, {}, false, {}, "TfrmScanSuccessCompletePopUp", QColor(21, 197, 81),
     cWhite, {QStringLiteral("정상 처리되었습니다."), QStringLiteral("이용 가능합니다.")}, ""},
    {"failure_meal_ticket", ssFailure, sdMealTicket, {}, true, {true, 1, true, 2}, "TfrmScanFailurePopUp",
     QColor(255, 0, 0), cWhite, cFailureLines, "SOUND_SCAN_FAILURE_2"},
    {"failure_announcement_off", ssFailure, sdMealTicket, {}, true, {true, 1, false, 2}, "TfrmScanFailurePopUp",
     QColor(255, 0, 0), cWhite, cFailureLines, ""},
    {"failure_time", ssFailure, sdMealTicket, QStringLiteral("이용시간 제한"), true, {}, "TfrmScanFailureTimePopUp",
     QColor(255, 255, 0), QColor(24, 24, 24),
     {QStringLiteral("이용시간 제한"), QStringLiteral("식권 이용가능시간을 확인해 주세요.")}, "SOUND_SCAN_FAILURE_1"},
    {"failure_pos_any_case", ssFailure, sdMealTicket, QStringLiteral("pos 이용제한"), false, {},
     "TfrmScanFailurePOSPopUp", QColor(251, 82, 28), cWhite,
     {QStringLiteral("POS 이용 제한"), QStringLiteral("타 POS기에서 사용할 수 있는 식권입니다.")}, "SOUND_SCAN_FAILURE_1"},
    {"failure_other_message", ssFailure, sdMealTicket, QStringLiteral("가맹점 번호가 상이합니다."), true, {}, "", {},
     {}, {}, ""},
    {"failure_esg", ssFailure, sdESG, QStringLiteral("이미 확인된 QR입니다."), false, {}, "TfrmScanFailureESGPopUp",
     QColor(255, 0, 0), cWhite,
     {QStringLiteral("사용불가"), QStringLiteral("유효하지 않은      입니다."), QStringLiteral("QR")}, ""},
    {"failure_shop_meal", ssFailure, sdShopMeal, {}, false, {}, "TfrmScanFailureCompletePopUp", QColor(244, 34, 59),
     cWhite, {QStringLiteral("사용할 수 없습니다."), QStringLiteral("다시 확인해 주세요.")}, ""},
    {"error_whatever_the_options", ssError, sdMealTicket, {}, true, {false, 2, false, 2}, "TfrmScanErrorPopUp",
     QColor(255, 139, 38), cWhite, {QStringLiteral("인식되지 않았습니다."), QStringLiteral("다시 스캔해 주세요.")},
     "SOUND_ERROR"},
    {"waiting", ssWait, sdMealTicket, {}, true, {}, "", {}, {}, {}, ""},
};

// A shown main window and the sound manager over a recording player.
class ScanResultPopUpFixture
{
protected:
    ScanResultPopUpFixture()
    {
        // Sound resources and settings are looked up through the global app directory and sound
        // option, so both are set before the manager is built.
        gAppDir.prSet(FDir.fnPath());
        TSoundOption option;
        option.MealTicketVolume = 10;
        gSoundOption.prSet(option);
        FManager = std::make_unique<TSoundManager>(FPlayer, [](const QString&) { return 0.0; }, 1);
        // Popups reach the manager through this global, so it must stay set for as long as a popup
        // may play.
        gSoundManager = FManager.get();
        FOwner.resize(1024, 768);
        FOwner.show();
    }
    ~ScanResultPopUpFixture()
    {
        // The global is cleared before the manager it points to is destroyed.
        gSoundManager = nullptr;
        FManager.reset();
        gSoundOption.prSet(TSoundOption());
        gAppDir.prSet(QString());
    }

    TTestDir FDir;
    std::shared_ptr<TFakeSoundPlayer> FPlayer = std::make_shared<TFakeSoundPlayer>();
    std::unique_ptr<TSoundManager> FManager;
    QWidget FOwner;
};

class ScanResultPopUp : public ScanResultPopUpFixture, public ::testing::TestWithParam<TPopUpCase>
{
};

class ScanResultPopUps : public ScanResultPopUpFixture, public ::testing::Test
{
};

} // namespace

TEST_P(ScanResultPopUp, ShowsItsColourAndTextsSoundsAndClosesAfter1400ms)
{
    const TPopUpCase& c = GetParam();
    const TScanResult result = fnResult(c.FState, c.FKind, c.FMessage, c.FWithTicket, c.FSound);
    std::unique_ptr<TfrmScanResultPopUpBase> popUp = fnCreateScanResultPopUp(&FOwner, result);
    if (QLatin1String(c.FClass).isEmpty()) {
        // An empty class name means the factory must return no popup at all.
        EXPECT_TRUE(popUp == nullptr);
        return;
    }
    ASSERT_TRUE(popUp != nullptr);
    EXPECT_EQ(QLatin1String(popUp->metaObject()->className()), QLatin1String(c.FClass));
    EXPECT_EQ(popUp->size(), QSize(854, 672));
    EXPECT_EQ(popUp->pnlClient->palette().color(QPalette::Window), c.FColour);
    QStringList lines;
    for (const QLabel* line : popUp->FLines) {
        lines << line->text();
        EXPECT_EQ(line->palette().color(QPalette::WindowText), c.FTextColour) << line->text().toStdString();
        // Every line keeps the case's text colour and lies wholly inside the client panel.
        EXPECT_TRUE(popUp->pnlClient->rect().contains(line->geometry())) << line->text().toStdString();
    }
    EXPECT_EQ(lines, c.FLines);
    if (auto* ticketPopUp = qobject_cast<TfrmScanTicketPopUp*>(popUp.get())) {
        // On ticket popups the number label sits to the right of the first line, its title.
        EXPECT_GT(ticketPopUp->lblTcktNo->x(), popUp->FLines.at(0)->geometry().right()) << "number beside its title";
    }

    popUp->show();
    fnSaveScreenshot(popUp.get(), QStringLiteral("scan_%1").arg(QLatin1String(c.FName)));
    EXPECT_TRUE(popUp->AutoClose());
    EXPECT_TRUE(popUp->tmAutoClose->isActive());
    EXPECT_TRUE(popUp->tmAutoClose->isSingleShot());
    EXPECT_EQ(popUp->tmAutoClose->interval(), 1400);

    const QString resource = QLatin1String(c.FResource);
    // The sound is started through its own timer, running only when a sound is expected. The play
    // is then awaited, and its source is the resource under ":/sounds/".
    EXPECT_EQ(popUp->tmSound->isActive(), !resource.isEmpty());
    if (!resource.isEmpty()) {
        ASSERT_TRUE(fnWaitUntil([&] { return FPlayer->fnPlayCount() == 1; }));
        EXPECT_EQ(FPlayer->fnPlays().at(0).FSource, QStringLiteral(":/sounds/") + resource);
    }

    // The timeout handler, called directly, hides the popup with result 0; one attempt, or none,
    // shows that closing played nothing more.
    popUp->tmAutoCloseTimer();
    EXPECT_FALSE(popUp->isVisible());
    EXPECT_EQ(popUp->result(), 0);
    EXPECT_EQ(FPlayer->fnAttemptCount(), resource.isEmpty() ? 0 : 1);
}

INSTANTIATE_TEST_SUITE_P(Results, ScanResultPopUp, ::testing::ValuesIn(cPopUpCases),
                         [](const ::testing::TestParamInfo<TPopUpCase>& info) {
                             return std::string(info.param.FName);
                         });

TEST_F(ScanResultPopUps, AmountStandsBesideWonCentredAsAPair)
{
    // Amounts are written alike whatever the system's locale says.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    struct TCase { double amount; const char* shown; };
    for (const TCase& c : {TCase{12500, "12,500"}, TCase{0, "0"}, TCase{900, "900"}, TCase{1234567, "1,234,567"}}) {
        TfrmScanSuccessPopUp popUp(&FOwner);
        popUp.setMenuAmt(c.amount);
        EXPECT_EQ(popUp.MenuAmt(), c.amount);
        const QLabel* amount = popUp.lblMenuAmt;
        const QLabel* currency = popUp.lblCurrency;
        EXPECT_EQ(amount->text(), QLatin1String(c.shown));
        EXPECT_EQ(currency->text(), QStringLiteral("원"));
        EXPECT_EQ(amount->y(), 202) << c.shown;
        EXPECT_EQ(currency->y(), 202) << c.shown;
        EXPECT_EQ(currency->x(), amount->x() + amount->width() + 6) << c.shown;
        // The amount and the currency, 6 pixels apart, are centred as a pair in 852 pixels. For
        // example, widths of 60 and 20 give x = (852 - 60 - 20 - 6) / 2 = 383.
        EXPECT_EQ(amount->x(), (852 - amount->width() - currency->width() - 6) / 2) << c.shown;
        if (c.amount == 12500) {
            popUp.show();
            fnSaveScreenshot(&popUp, QStringLiteral("scan_success_amount_12500"));
        }
    }
    // The default locale is process-wide, so it is set back for later tests.
    QLocale::setDefault(QLocale::c());
}

TEST_F(ScanResultPopUps, QRFillsTheGapOfTheZeroLeftoverRefusal)
{
    TfrmScanFailureESGPopUp popUp(&FOwner);
    const QLabel* message = popUp.FLines.at(1);
    const QLabel* qr = popUp.FLines.at(2);
    const QFontMetrics metrics(message->font());
    // The gap is the six spaces in the message's text; the QR label's centre must fall within 2
    // pixels of the gap's midpoint.
    const int gapLeft = message->x() + metrics.horizontalAdvance(QStringLiteral("유효하지 않은"));
    const int gapRight = message->x() + metrics.horizontalAdvance(QStringLiteral("유효하지 않은      "));
    const int qrCentre = qr->x() + qr->width() / 2;
    EXPECT_NEAR(qrCentre, (gapLeft + gapRight) / 2, 2);
}

TEST_F(ScanResultPopUps, ShownPopUpClosesItselfAndIsFreed)
{
    const TScanResult result = fnResult(ssError, sdNone, {}, false);
    std::unique_ptr<TfrmScanResultPopUpBase> popUp = fnCreateScanResultPopUp(&FOwner, result);
    ASSERT_TRUE(popUp != nullptr);
    // The same timer on a short interval: the modal loop ends by itself.
    popUp->setAutoCloseTime(20);
    bool gaveUp = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, [&] {
        gaveUp = true;
        popUp->reject();
    });
    deadline.start(30000);
    EXPECT_EQ(popUp->exec(), 0);
    deadline.stop();
    EXPECT_FALSE(gaveUp);

    // The main window's routine returns once the popup has closed; an
    // unusable state shows nothing and returns at once.
    const TScanResult waiting = fnResult(ssWait, sdMealTicket, {}, false);
    // An unusable state makes no popup, so the routine returns at once and leaves no modal widget.
    prShowScanResultPopUp(&FOwner, waiting);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
