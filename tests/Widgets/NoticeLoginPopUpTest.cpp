/*
 * Tests the login notice popup and the screens around it. It covers the link and button rules for
 * notice records, TfrmNoticePopup's text, picture download and closing, the wrapping layout of
 * TfrmBossNotification, and the open-source licence screen. The fixture puts two notice records
 * made by fnNotice into gNoticeList, and TearDown clears both gNoticeList and gSettings so no
 * state leaks into the next test. Picture downloads go through the transport installed with
 * prSetHttpTransport. TGatedHost holds every request until the test sets FOpen, so a test can look
 * at the popup before and after its picture arrives.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include <QAbstractButton>
#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>
#include <QTextEdit>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uJSONSetting.h"
#include "Agent/Common/uTypeDef.h"
#include "Agent/Widgets/uBossNotification.h"
#include "Agent/Widgets/uNoticePopup.h"
#include "Agent/Widgets/uNoticeScrollBox.h"
#include "Agent/Widgets/uOpenSourceLicense.h"
#include "Agent/Widgets/uQXImage.h"
#include "Platform/Http.h"
#include "tests/support/HttpFake.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WidgetTestSupport.h"

namespace {

// The title and content carry HTML markup and a script tag, so tests can check that the popup
// shows them as written. BtnNmCd 2 maps to the APPLY button stem in fnNoticeButtonStem.
TNoticeData fnNotice(const QString& popupId)
{
    TNoticeData notice;
    notice.PopupId = popupId;
    notice.Title = QStringLiteral("<b>여름 이벤트</b> 안내");
    notice.Cont = QStringLiteral("사장님, 여름 이벤트에 참여해 보세요.\r\n<script>alert(1)</script>");
    notice.BtnNmCd = 2;
    return notice;
}

// Encodes a solid-colour image of the given size as PNG bytes, for a fake host to return as its
// body.
QByteArray fnPng(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(QColor(0xFB, 0x52, 0x1C));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The picture host of a test: answers once the test opens its gate.
class TGatedHost final : public THttpTransport
{
public:
    // Installs itself as the process-wide transport on construction and removes itself on
    // destruction. It must therefore outlive every popup that downloads through it.
    explicit TGatedHost(QByteArray body)
        : FBody(std::move(body))
    {
        prSetHttpTransport(this);
    }
    ~TGatedHost() override { prSetHttpTransport(nullptr); }

    // Counts the request, then polls every 5 ms until the test opens the gate, the request's abort
    // flag is set, or 30 seconds pass. If the gate is still closed at that point, it answers with
    // ekAborted and an empty body. The atomic fields let the test thread change FOpen while a
    // request waits.
    THttpResult fnPost(const THttpRequest& request) override
    {
        ++FRequests;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        // A null FAbort is treated as never aborted.
        while (!FOpen && !(request.FAbort && request.FAbort->load()) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        THttpResult result;
        result.FOk = FOpen;
        result.FErrorKind = FOpen ? ekNone : ekAborted;
        result.FBody = FOpen ? FBody : QByteArray();
        return result;
    }

    // Set by the test to let waiting requests succeed with FBody.
    std::atomic<bool> FOpen{false};
    // The number of fnPost calls. Tests read it to know that a download has started.
    std::atomic<int> FRequests{0};

private:
    QByteArray FBody;
};

struct TLinkRuleCase
{
    const char* FName;
    const char* FImgLnkUrl;
    // A value of 1 sends a link that is not a web address to nlaBossSite. The rows show that 0
    // gives nlaNone for such a link.
    int32_t FImgLnkInOutCd;
    bool FClickable;
    TNoticeLinkAction FPictureAction;
};

void PrintTo(const TLinkRuleCase& row, std::ostream* out)
{
    *out << row.FName;
}

class NoticePictureLinks : public ::testing::TestWithParam<TLinkRuleCase>
{
};

TEST_P(NoticePictureLinks, ClickableByHttpOrFourCharacters)
{
    const TLinkRuleCase& row = GetParam();
    TNoticeData notice;
    notice.ImgLnkUrl = QString::fromUtf8(row.FImgLnkUrl);
    notice.ImgLnkInOutCd = row.FImgLnkInOutCd;
    EXPECT_EQ(fnNoticePictureClickable(notice), row.FClickable);
    EXPECT_EQ(fnNoticePictureAction(notice), row.FPictureAction);
}

// An address containing http is clickable and maps to nlaUrl, even a program path such as the last
// row. Without http, a four-character value is clickable and a three-character or empty one is
// not. The in/out code still picks the action, so the three-character row with code 1 maps to
// nlaBossSite while staying unclickable.
INSTANTIATE_TEST_SUITE_P(LoginNotice, NoticePictureLinks,
    ::testing::Values(TLinkRuleCase{"HttpsLink", "https://event.example.com", 0, true, nlaUrl},
                      TLinkRuleCase{"FourCharactersToTheSite", "BOSS", 1, true, nlaBossSite},
                      TLinkRuleCase{"FourCharactersOutside", "BOSS", 0, true, nlaNone},
                      TLinkRuleCase{"ThreeCharacters", "BOS", 1, false, nlaBossSite},
                      TLinkRuleCase{"Empty", "", 0, false, nlaNone},
                      TLinkRuleCase{"ProgramNamingHttp", "C:\\a\\http.exe", 0, true, nlaUrl}),
    [](const ::testing::TestParamInfo<TLinkRuleCase>& info) { return std::string(info.param.FName); });

TEST(NoticeButtons, TheCodeChoosesPictureAndAction)
{
    // Codes 1 to 4 map to button stems. Codes 0 and 5 map to an empty stem, which means no button
    // picture.
    const QStringList stems{QString(), QStringLiteral("IMG_NOTICE_POPUP_CONFIRM"), QStringLiteral("IMG_NOTICE_POPUP_APPLY"),
                            QStringLiteral("IMG_NOTICE_POPUP_SHORTCUT"), QStringLiteral("IMG_NOTICE_POPUP_DETAILS"),
                            QString()};
    for (int code = 0; code <= 5; ++code)
        EXPECT_EQ(fnNoticeButtonStem(code), stems[code]) << code;
    TNoticeData notice;
    // Without a button link the action is nlaNone. A link gives nlaUrl, unless BtnLnkInOutCd is 1,
    // which gives nlaBossSite.
    EXPECT_EQ(fnNoticeButtonAction(notice), nlaNone);
    notice.BtnLnkUrl = QStringLiteral("https://event.example.com");
    EXPECT_EQ(fnNoticeButtonAction(notice), nlaUrl);
    notice.BtnLnkInOutCd = 1;
    EXPECT_EQ(fnNoticeButtonAction(notice), nlaBossSite);
}

TEST(NoticeLinks, OnlyWebAddressesReachTheBrowser)
{
    // Refused before the browser is asked; a web address would open one.
    for (const char* url : {"C:\\a\\http.exe", "file:///x?http", "javascript:alert(1)//http", "https://", "mailto:a@b"})
        EXPECT_FALSE(fnOpenNoticeLink(QString::fromUtf8(url), QStringLiteral("test"))) << url;
}

class NoticeLoginPopUp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Every popup is a child of this shown 1024 x 768 layer. P1 sits at index 0 and P2 at
        // index 1 of gNoticeList, and the close tests inspect the records by those indexes.
        FLayer.resize(1024, 768);
        FLayer.show();
        gNoticeList.prSet({fnNotice(QStringLiteral("P1")), fnNotice(QStringLiteral("P2"))});
    }
    void TearDown() override
    {
        // Resetting the global settings and the notice list keeps one test's saved choices out of
        // the next.
        gSettings.reset();
        gNoticeList.prSet({});
    }

    // The popup is created on the heap as a child of the layer. Tests delete it, or let it delete
    // itself, and the layer frees any that remain.
    TfrmNoticePopup* fnShow(const TNoticeData& notice)
    {
        auto* popup = new TfrmNoticePopup(&FLayer);
        popup->setNoticeData(notice);
        popup->move(59, 119);
        popup->show();
        return popup;
    }

    // Holds the settings file. It is declared before FLayer, so it is destroyed after the popups.
    TTestDir FDir;
    QWidget FLayer;
};

TEST_F(NoticeLoginPopUp, ANullOrBlankAddressFetchesNothing)
{
    THttpFake http;
    // The literal text null, an empty string and blanks each count as no address. The text
    // appears, the picture stays hidden, and the fake records no request.
    for (const char* address : {"null", "", "   "}) {
        TNoticeData notice = fnNotice(QStringLiteral("P1"));
        notice.ImgFullPath = QString::fromUtf8(address);
        TfrmNoticePopup* popup = fnShow(notice);
        // Waiting for the text first makes sure the popup has finished filling itself in before
        // its picture state is checked.
        ASSERT_TRUE(fnWaitUntil([&] { return !popup->SB_NoticePopup->St_Notice->text().isEmpty(); }));
        EXPECT_TRUE(popup->SB_NoticePopup->Img_Notice32->isHidden()) << address;
        delete popup;
    }
    EXPECT_TRUE(http.fnRequests().isEmpty());
}

TEST_F(NoticeLoginPopUp, TheTextShowsAtOnceAndThePictureAboveItWhenItArrives)
{
    TGatedHost host(fnPng(1600, 400));
    TNoticeData notice = fnNotice(QStringLiteral("P1"));
    notice.ImgFullPath = QStringLiteral("https://cdn.example.com/notice/banner.png");
    notice.ImgLnkUrl = QStringLiteral("BOSS");
    TfrmNoticePopup* popup = fnShow(notice);
    TNoticeScrollBox* box = popup->SB_NoticePopup;
    // While the gate is closed the request is pending, so the text must already be shown at y 0
    // with the picture hidden.
    ASSERT_TRUE(fnWaitUntil([&] { return host.FRequests == 1 && !box->St_Notice->text().isEmpty(); }));
    // Markup in service texts shows as written.
    EXPECT_EQ(popup->Lb_NoticeTitle->textFormat(), Qt::PlainText);
    EXPECT_EQ(box->St_Notice->textFormat(), Qt::PlainText);
    EXPECT_TRUE(box->St_Notice->text().contains(QStringLiteral("<script>")));
    EXPECT_TRUE(box->Img_Notice32->isHidden());
    EXPECT_EQ(box->St_Notice->y(), 0);
    // Opening the gate lets the pending request return the 1600 x 400 PNG. The test then expects
    // it shown at 798 x 200, with the text moved below it by a 10-pixel gap.
    host.FOpen = true;
    ASSERT_TRUE(fnWaitUntil([&] { return box->Img_Notice32->isVisible(); }));
    EXPECT_EQ(box->Img_Notice32->pixmap().size(), QSize(798, 200));
    EXPECT_EQ(box->St_Notice->y(), 200 + 10);
    // The pointing-hand cursor marks the picture as clickable, because ImgLnkUrl holds a
    // four-character value.
    EXPECT_EQ(box->Img_Notice32->cursor().shape(), Qt::PointingHandCursor);
    fnSaveScreenshot(popup, QStringLiteral("notice_popup_with_picture"));
    delete popup;
}

TEST_F(NoticeLoginPopUp, AClosedPopupStopsItsDownload)
{
    TGatedHost host(fnPng(10, 10));
    TNoticeData notice = fnNotice(QStringLiteral("P1"));
    notice.ImgFullPath = QStringLiteral("https://cdn.example.com/notice/stalled.png");
    TfrmNoticePopup* popup = fnShow(notice);
    ASSERT_TRUE(fnWaitUntil([&] { return host.FRequests == 1; }));
    // The popup is deleted while the host holds its request. FOpen stays false, so that request
    // can end only through its abort flag or the deadline.
    delete popup;
    EXPECT_FALSE(host.FOpen);
}

TEST_F(NoticeLoginPopUp, DoNotShowAgainIsStoredUnderItsPopupId)
{
    // A settings file in the test directory makes the choice persist. Closing calls the close
    // callback once and marks only P2's record. It also writes a file containing the Notice and
    // PopUpNotice keys and "P2": true.
    gSettings = std::make_unique<TJSONSetting>(FDir.fnFile(QStringLiteral("settings.json")));
    int closed = 0;
    TfrmNoticePopup* popup = fnShow(fnNotice(QStringLiteral("P2")));
    popup->setOnCloseProc([&closed](QObject*) { ++closed; });
    popup->Img_CloseClick();
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(fnIsPopUpNoticeOn(QStringLiteral("P2")));
    EXPECT_FALSE(fnIsPopUpNoticeOn(QStringLiteral("P1")));
    EXPECT_TRUE(gNoticeList.fnGet()[1].CloseAgain);
    EXPECT_FALSE(gNoticeList.fnGet()[0].CloseAgain);
    QFile file(FDir.fnFile(QStringLiteral("settings.json")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("\"Notice\"")) << text.constData();
    EXPECT_TRUE(text.contains("\"PopUpNotice\"")) << text.constData();
    EXPECT_TRUE(text.contains("\"P2\": true")) << text.constData();
}

TEST_F(NoticeLoginPopUp, WithoutASettingsFileOnlyTheRecordIsMarked)
{
    // gSettings is left unset here, so closing marks only the records in memory, both the global
    // list and the popup's own copy, and writes no file.
    TfrmNoticePopup* popup = fnShow(fnNotice(QStringLiteral("P1")));
    QPointer<TfrmNoticePopup> alive(popup);
    popup->Img_CloseClick();
    EXPECT_TRUE(gNoticeList.fnGet()[0].CloseAgain);
    EXPECT_TRUE(popup->NoticeData().CloseAgain);
    EXPECT_FALSE(QFile::exists(FDir.fnFile(QStringLiteral("settings.json"))));
    // It frees itself once closed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
}

TEST_F(NoticeLoginPopUp, SecondButtonShowsNoPictureForUnknownCodes)
{
    // Codes 0 and 5 give the second button no picture. Clicking it does nothing, even with a link
    // set, so the popup stays visible. Code 1 gets the _OFF confirm picture, and its click closes
    // the popup.
    for (int code : {0, 5}) {
        TNoticeData notice = fnNotice(QStringLiteral("P1"));
        notice.BtnNmCd = code;
        notice.BtnLnkUrl = QStringLiteral("file:///etc/passwd");
        TfrmNoticePopup* popup = fnShow(notice);
        EXPECT_TRUE(popup->Img_Confirm->ResName().isEmpty()) << code;
        popup->Img_ConfirmClick();
        EXPECT_TRUE(popup->isVisible()) << code;
        delete popup;
    }
    TNoticeData confirm = fnNotice(QStringLiteral("P1"));
    confirm.BtnNmCd = 1;
    TfrmNoticePopup* popup = fnShow(confirm);
    EXPECT_EQ(popup->Img_Confirm->ResName(), QStringLiteral("IMG_NOTICE_POPUP_CONFIRM_OFF"));
    popup->Img_ConfirmClick();
    EXPECT_FALSE(popup->isVisible());
}

TEST(BossNotification, ALongTextWrapsAtTheWidthLessFiftyAndANewOneReplacesIt)
{
    QWidget owner;
    owner.resize(1024, 768);
    owner.show();
    TfrmBossNotification popup(&owner);
    // A short text stays on one line. A long one turns on word wrap and makes the label 50 pixels
    // narrower than the client panel, centred both ways. A label taller than the client height
    // less 20 is placed at y 20 instead of centred.
    popup.setContents(QStringLiteral("짧은 공지"));
    popup.show();
    const int clientWidth = popup.pnlClient->width();
    EXPECT_FALSE(popup.lblMsg->wordWrap());
    const int shortHeight = popup.lblMsg->height();
    popup.setContents(QStringLiteral("오늘은 매장 점검으로 오후 3시부터 5시까지 주문 접수가 잠시 중단됩니다. 양해 부탁드립니다."));
    EXPECT_TRUE(popup.lblMsg->wordWrap());
    EXPECT_EQ(popup.lblMsg->width(), clientWidth - 50);
    EXPECT_GT(popup.lblMsg->height(), shortHeight);
    EXPECT_EQ(popup.lblMsg->x(), (clientWidth - popup.lblMsg->width()) / 2);
    EXPECT_EQ(popup.lblMsg->y(), (popup.pnlClient->height() - popup.lblMsg->height()) / 2);
    EXPECT_EQ(popup.lblMsg->textFormat(), Qt::PlainText);
    fnSaveScreenshot(&popup, QStringLiteral("boss_notification_wrapped"));
    const QString tall = QStringLiteral("주문 접수가 잠시 중단됩니다. ").repeated(30);
    popup.setContents(tall);
    EXPECT_GT(popup.lblMsg->height(), popup.pnlClient->height() - 20);
    EXPECT_EQ(popup.lblMsg->y(), 20);
    EXPECT_EQ(popup.Contents(), tall);
}

TEST(OpenSourceLicense, ShowsTheFirstTextAtOnceAndOneButtonIsPressed)
{
    // Requires at least 12 licence entries, each with non-empty text.
    const QList<TLicenceEntry> entries = fnLicenceEntries();
    ASSERT_GE(entries.size(), 12);
    for (const TLicenceEntry& entry : entries)
        EXPECT_FALSE(fnLicenceText(entry.FPackage).isEmpty()) << entry.FPackage.toStdString();
    // The common licences a copyright file names follow it.
    EXPECT_TRUE(fnLicenceText(QStringLiteral("libqt6core6")).contains(QStringLiteral("GNU LESSER GENERAL PUBLIC LICENSE")));

    QWidget owner;
    owner.resize(1024, 768);
    owner.show();
    // The screen shows one checkable button per entry, with the first checked and its text shown
    // read-only. After button 4 is clicked, exactly one button is checked. One scroll step moves
    // the text 50 pixels, and picking another entry scrolls back to the top.
    TfrmOpenSourceLicense screen(&owner);
    screen.show();
    ASSERT_EQ(screen.FButtons.size(), entries.size());
    EXPECT_TRUE(screen.FButtons.first()->isChecked());
    EXPECT_EQ(screen.St_Text->toPlainText(), fnLicenceText(entries.first().FPackage));
    EXPECT_TRUE(screen.St_Text->isReadOnly());
    fnSaveScreenshot(&screen, QStringLiteral("open_source_license"));

    prMouseClick(screen.FButtons[4]);
    int checked = 0;
    for (QAbstractButton* button : screen.FButtons)
        checked += button->isChecked() ? 1 : 0;
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(screen.FButtons[4]->isChecked());
    EXPECT_EQ(screen.St_Text->toPlainText(), fnLicenceText(entries[4].FPackage));
    screen.prScrollBy(TfrmOpenSourceLicense::cScrollStep);
    EXPECT_EQ(screen.St_Text->verticalScrollBar()->value(), 50);
    prMouseClick(screen.FButtons[0]);
    EXPECT_EQ(screen.St_Text->verticalScrollBar()->value(), 0);
}


// The scroll arrows show their pictures at their own size, one above the
// other beside the text.
TEST(OpenSourceLicense, TheScrollButtonsShowTheirPicturesWhole)
{
    QWidget owner;
    owner.resize(1024, 768);
    owner.show();
    TfrmOpenSourceLicense screen(&owner);
    screen.show();
    fnSaveScreenshot(&screen, QStringLiteral("open_source_license_scroll_buttons"));
    // The text's rectangle in the screen's coordinates. Each scroll button must lie inside the
    // screen and not overlap it, and the up button must end above the down one.
    const QRect text(screen.St_Text->mapTo(&screen, QPoint(0, 0)), screen.St_Text->size());
    QRect up;
    QRect down;
    for (TImage* button : {screen.Img_ScrollUp, screen.Img_ScrollDown}) {
        SCOPED_TRACE(button->objectName().toStdString());
        // deviceIndependentSize divides by the device pixel ratio, so a high-DPI picture is
        // compared at its logical size.
        const QSize picture = fnResourcePicture(button->ResName()).deviceIndependentSize().toSize();
        ASSERT_FALSE(picture.isEmpty());
        EXPECT_EQ(button->fnPictureRect().size(), picture);
        const QRect place(button->mapTo(&screen, QPoint(0, 0)), button->size());
        EXPECT_TRUE(screen.rect().contains(place));
        EXPECT_FALSE(place.intersects(text));
        (button == screen.Img_ScrollUp ? up : down) = place;
    }
    EXPECT_LT(up.bottom(), down.top());
}

} // namespace
