/*
 * Drives the notice list and notice detail screens against a service simulator over loopback
 * HTTPS. The fixture makes a test CA with a script, points the domain globals at the simulator's
 * port, builds the service paths and starts one request thread. Each test scripts a reply for the
 * list, detail or picture path, shows a screen over the owner window, waits until its request
 * timer and spinner are done, then checks the grid, labels, picture and layout and what the
 * simulator received. Parameterised suites cover picture downloads and title cutting at the exact
 * pixel limit, the latter feeding replies straight to DoLoadData through TNoticeProbe.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMouseEvent>
#include <QProcess>
#include <QStyle>
#include <QTableWidget>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uServicePaths.h"
#include "Agent/Screens/uNotice.h"
#include "Agent/Screens/uNoticeAll.h"
#include "Agent/Widgets/uNoticeScrollBox.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uRolling.h"
#include "Agent/Server/uCheckNetworkStateThread.h"
#include "Agent/Server/uRequestHttpThread.h"
#include "tests/support/NetworkFake.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WidgetTestSupport.h"
#include "tools/simulator/uServiceSimulator.h"
#include "tools/simulator/uSimNoticeBook.h"

namespace {

// Paths the simulator scripts replies for and records requests under.
const QString cListPath = QStringLiteral("/o2o/shop/sh/requestNoticeList");
const QString cDetailPath = QStringLiteral("/o2o/shop/sh/requestNoticeDetail");

// Encodes a solid image of the given size in the given format, so a test controls both the pixel
// size and the bytes served.
QByteArray fnPicture(int width, int height, const char* format)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(0x3A, 0x2F, 0x2D));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A success head with result code "0000"; only the message varies, as the "NONE" detail test
// needs.
QJsonObject fnHead(const char* message)
{
    return QJsonObject{{QStringLiteral("result"), QStringLiteral("S")},
                       {QStringLiteral("resultCode"), QStringLiteral("0000")},
                       {QStringLiteral("resultMsg"), QString::fromUtf8(message)}};
}

// Wraps head and body into one JSON document served as raw bytes.
TSimReply fnReply(const QJsonObject& head, const QJsonObject& body)
{
    return TSimReply::fnRaw(
        QJsonDocument(QJsonObject{{QStringLiteral("head"), head}, {QStringLiteral("body"), body}}).toJson());
}

// important "1" marks the notice; an empty filePath gives a notice without a picture.
TSimReply fnDetailReply(const QString& title, const QString& filePath, const char* important = "0",
                        const char* message = "SUCCESS")
{
    const QJsonObject detail{{QStringLiteral("top_ntce_yn"), QString::fromUtf8(important)},
                             {QStringLiteral("ntce_ttle"), title},
                             {QStringLiteral("ntce_cont"), QStringLiteral("공지 본문입니다.\r\n둘째 줄")},
                             {QStringLiteral("file_path_nm"), filePath}};
    return fnReply(fnHead(message), QJsonObject{{QStringLiteral("noticeDetail"), detail}});
}

bool fnSpinnerOpen()
{
    for (QWidget* window : QApplication::topLevelWidgets())
        if (qobject_cast<TfrmRolling*>(window) && window->isVisible())
            return true;
    return false;
}

// The notice screens over a shown main window, their requests answered by a
// simulator of their own over loopback HTTPS, the pictures too.
class NoticeScreens : public ::testing::Test
{
protected:
    // A failing CA script or simulator start stops the test here; prBuildServicePaths is called
    // only once the domain and port point at the simulator and the secondary domain is empty.
    void SetUp() override
    {
        prFreeLog();
        gAppDir.prSet(FDir.fnPath());
        const QString caDir = FDir.fnFile(QStringLiteral("ca"));
        ASSERT_EQ(QProcess::execute(QStringLiteral("bash"), {QStringLiteral(QX_SOURCE_DIR "/scripts/testca.sh"), caDir}), 0);
        gHttpsCaFile.prSet(caDir + QStringLiteral("/ca.crt"));
        TSimOptions options;
        options.FCertDir = caDir;
        QString error;
        ASSERT_TRUE(FSimulator.fnStart(options, error)) << error.toStdString();
        gDomainUrl.prSet(QStringLiteral("https://localhost"));
        gDomainPort.prSet(QString::number(FSimulator.fnHttpsPort()));
        gSecondaryDomainUrl.prSet(QString());
        gSecondaryDomainPort.prSet(QString());
        prBuildServicePaths();
        FThread.prStart();
        FOwner.resize(1024, 768);
        FOwner.show();
    }
    // The request thread is stopped before the simulator it talks to.
    void TearDown() override
    {
        FThread.prStop();
        FSimulator.prStop();
        prFreeLog();
        gHttpsCaFile.prSet(QString());
        gAppDir.prSet(QString());
    }

    // Pictures are served by the same simulator under /notice/.
    QString fnPictureUrl(const QString& name) const { return FSimulator.fnBaseUrl() + QStringLiteral("/notice/") + name; }

    // The notice screen shown until its spinner has come and gone.
    std::unique_ptr<TfrmNotice> fnShowNotice(int32_t serNo, TNoticeImageLimits limits = {})
    {
        // The limits reach the screen at creation, before the serial number and show start the
        // request.
        auto screen = TfrmModalBase::fnCreate<TfrmNotice>(&FOwner, limits);
        screen->setNtceSerNo(serNo);
        screen->show();
        // Done when the request timer is stopped, no spinner is open and the detail path has been
        // requested; the wait's result is not checked, the callers check the screen afterwards.
        fnWaitUntil([&] { return !screen->tmRequest.isActive() && !fnSpinnerOpen() && !FSimulator.fnRequests(cDetailPath).isEmpty(); },
                    std::chrono::seconds(40));
        return screen;
    }

    TTestDir FDir;
    TNetworkFake FNetwork;
    TCheckNetworkStateThread FWatch{FNetwork};
    TServiceSimulator FSimulator;
    TRequestHttpThread FThread{1};
    QWidget FOwner;
};

TEST_F(NoticeScreens, TheListShowsImportantNoticesFirstAndARowOpensItsNotice)
{
    const auto entry = [](const char* important, const QString& title, int serNo) {
        return QJsonObject{{QStringLiteral("top_ntce_yn"), QString::fromUtf8(important)},
                           {QStringLiteral("ntce_ttle"), title},
                           {QStringLiteral("reg_dttm"), QStringLiteral("2026-12-1%1").arg(serNo)},
                           {QStringLiteral("ntce_ser_no"), serNo}};
    };
    const QString title47 = QString(47, u'공');
    const QString title48 = QString(48, u'지');
    // Server order is 1, 2, 3, 4 with 2 and 4 marked; the expected grid order 2, 4, 1, 3 puts
    // marked rows first and keeps server order within each group.
    const QJsonArray list{entry("0", title47, 1), entry("1", title48, 2), entry("0", QStringLiteral("<i>셋</i>"), 3),
                          entry("1", QStringLiteral("넷"), 4)};
    FSimulator.prScript(cListPath, fnReply(fnHead("OK"), QJsonObject{{QStringLiteral("list01"), list}}));
    QList<int32_t> opened;
    auto screen = TfrmModalBase::fnCreate<TfrmNoticeAll>(&FOwner, [&opened](int32_t serNo) { opened.append(serNo); });
    screen->show();
    ASSERT_TRUE(fnWaitUntil([&] { return screen->grdNoticeList->rowCount() == 4 && !fnSpinnerOpen(); },
                            std::chrono::seconds(30)));
    QTableWidget* grid = screen->grdNoticeList;
    const QStringList serNos{QStringLiteral("2"), QStringLiteral("4"), QStringLiteral("1"), QStringLiteral("3")};
    // Column 3 holds the serial number, column 0 the mark and column 1 the title.
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(grid->item(row, 3)->text(), serNos[row]) << row;
    EXPECT_EQ(grid->item(0, 0)->text(), QStringLiteral("[중요]"));
    EXPECT_EQ(grid->item(2, 0)->text(), QString());
    // The 48-letter title becomes 44 letters and "..."; the 47-letter one in row 2 stays whole.
    EXPECT_EQ(grid->item(0, 1)->text(), QString(44, u'지') + QStringLiteral("..."));
    EXPECT_EQ(grid->item(2, 1)->text(), title47);
    EXPECT_TRUE(grid->isVisible());
    EXPECT_FALSE(screen->Lb_NoNotice->isVisible());
    EXPECT_FALSE(screen->Img_ScrollDown->isEnabled());
    const QList<TSimRequest> requests = FSimulator.fnRequests(cListPath);
    ASSERT_EQ(requests.size(), 1);
    // The list request carries an empty dataBody object.
    EXPECT_EQ(requests[0].FJson.object().value(QStringLiteral("dataBody")).toObject(), QJsonObject());
    fnSaveScreenshot(screen.get(), QStringLiteral("notice_all"));

    // Press and release at the centre of row 1's title cell; row 1 holds serial 4, so the callback
    // must receive 4 exactly once.
    const QRect cell = grid->visualItemRect(grid->item(1, 1));
    QMouseEvent press(QEvent::MouseButtonPress, cell.center(), grid->viewport()->mapToGlobal(cell.center()),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, cell.center(), grid->viewport()->mapToGlobal(cell.center()),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(grid->viewport(), &press);
    QApplication::sendEvent(grid->viewport(), &release);
    EXPECT_EQ(opened, QList<int32_t>{4});
}

// Every title stands on one line of its row, whole up to 47 characters and
// cut to 44 and "..." from 48 on, also when it has blanks to wrap at.
TEST_F(NoticeScreens, TheListTitlesStayOnOneLineOfTheirRow)
{
    const auto entry = [](const QString& title, int serNo) {
        return QJsonObject{{QStringLiteral("top_ntce_yn"), QStringLiteral("0")},
                           {QStringLiteral("ntce_ttle"), title},
                           {QStringLiteral("reg_dttm"), QStringLiteral("2026-12-15")},
                           {QStringLiteral("ntce_ser_no"), serNo}};
    };
    // Lengths 20 + 1 + 23 = 44 and 23 + 1 + 23 = 47, each with a blank a word wrap could break at;
    // title48 is 47 letters and a dot.
    const QString title44 = QString(20, u'점') + QLatin1Char(' ') + QString(23, u'검');
    const QString title47 = QString(23, u'공') + QLatin1Char(' ') + QString(23, u'지');
    const QString title48 = QString(47, u'안') + QLatin1Char('.');
    ASSERT_EQ(title44.size(), 44);
    ASSERT_EQ(title47.size(), 47);
    const QJsonArray list{entry(title44, 1), entry(title47, 2), entry(title48, 3), entry(QString(47, u'내'), 4)};
    FSimulator.prScript(cListPath, fnReply(fnHead("OK"), QJsonObject{{QStringLiteral("list01"), list}}));
    auto screen = TfrmModalBase::fnCreate<TfrmNoticeAll>(&FOwner, nullptr);
    screen->show();
    ASSERT_TRUE(fnWaitUntil([&] { return screen->grdNoticeList->rowCount() == 4 && !fnSpinnerOpen(); },
                            std::chrono::seconds(30)));
    fnSaveScreenshot(screen.get(), QStringLiteral("notice_all_one_line_titles"));
    QTableWidget* grid = screen->grdNoticeList;
    EXPECT_EQ(grid->item(0, 1)->text(), title44);
    EXPECT_EQ(grid->item(1, 1)->text(), title47);
    // The 48-character title is cut to 44 letters and "...", its trailing dot dropped.
    EXPECT_EQ(grid->item(2, 1)->text(), QString(44, u'안') + QStringLiteral("..."));
    EXPECT_EQ(grid->item(3, 1)->text(), QString(47, u'내'));
    // The room the cell leaves its text: the column less the margins the
    // style draws an item's text inside.
    const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    const int room = grid->columnWidth(1) - 2 * margin;
    for (int row = 0; row < grid->rowCount(); ++row) {
        const QTableWidgetItem* title = grid->item(row, 1);
        SCOPED_TRACE(title->text().toStdString());
        const QFontMetrics metrics(title->font());
        EXPECT_LE(metrics.horizontalAdvance(title->text()), room) << "shown whole, not cut again";
        // Laid out with word wrap in the room the cell leaves; a height under two line heights
        // means the title took one line.
        const QRect wrapped = metrics.boundingRect(QRect(0, 0, room, 1000), Qt::TextWordWrap, title->text());
        EXPECT_LT(wrapped.height(), 2 * metrics.height()) << "one line";
        EXPECT_LE(metrics.height(), grid->rowHeight(row));
    }
}

TEST_F(NoticeScreens, TheCloseButtonOfEachScreenTakesTheClick)
{
    // True when the parent reports the button itself at its centre, so no sibling covers it and a
    // click there reaches the button.
    const auto onTop = [](TImage* button) {
        return button->parentWidget()->childAt(button->geometry().center()) == button;
    };
    auto list = TfrmModalBase::fnCreate<TfrmNoticeAll>(&FOwner, nullptr);
    EXPECT_TRUE(onTop(list->Img_Close));
    auto notice = TfrmModalBase::fnCreate<TfrmNotice>(&FOwner);
    EXPECT_TRUE(onTop(notice->Img_Close));
}

TEST_F(NoticeScreens, AFailedListClosesTheSpinnerAndSaysThereIsNone)
{
    // A standing reply, so every list request gets HTTP 500.
    FSimulator.prSetStanding(cListPath, TSimReply::fnHttpError(500));
    auto screen = TfrmModalBase::fnCreate<TfrmNoticeAll>(&FOwner, nullptr);
    screen->show();
    // Waits for the request to have been made, the spinner to be closed and the request timer to
    // be stopped before looking at the screen.
    ASSERT_TRUE(fnWaitUntil([&] { return !FSimulator.fnRequests(cListPath).isEmpty() && !fnSpinnerOpen()
                                         && !screen->tmRequest.isActive(); },
                            std::chrono::seconds(30)));
    EXPECT_TRUE(fnWaitUntil([] { return !fnSpinnerOpen(); }));
    EXPECT_FALSE(screen->grdNoticeList->isVisible());
    EXPECT_TRUE(screen->Lb_NoNotice->isVisible());
}

TEST_F(NoticeScreens, ADetailSaidNoneShowsNothing)
{
    // A success head whose message is "NONE", with a marked notice: the screen must show neither
    // the title nor the mark.
    FSimulator.prScript(cDetailPath, fnDetailReply(QStringLiteral("보이면 안 됨"), QString(), "1", "NONE"));
    const auto screen = fnShowNotice(7);
    EXPECT_FALSE(fnSpinnerOpen());
    EXPECT_TRUE(screen->Lb_TopNotice->text().isEmpty());
    EXPECT_TRUE(screen->Lb_Important->isHidden());
    const QList<TSimRequest> requests = FSimulator.fnRequests(cDetailPath);
    ASSERT_EQ(requests.size(), 1);
    // The serial number travels in dataBody as ntce_ser_no, a JSON number.
    EXPECT_EQ(requests[0].FJson.object().value(QStringLiteral("dataBody")).toObject().value(QStringLiteral("ntce_ser_no")),
              QJsonValue(7));
}

// FStall makes the simulator hold the response; FShown is the expected pixmap size.
struct TPictureCase
{
    const char* FName;
    const char* FFile;
    QByteArray FBody;
    bool FStall;
    QSize FShown;  // empty: no picture
};

// Lets gtest print a case by its name.
void PrintTo(const TPictureCase& row, std::ostream* out)
{
    *out << row.FName;
}

class NoticePictures : public NoticeScreens, public ::testing::WithParamInterface<TPictureCase>
{
};

TEST_P(NoticePictures, PicturesFitTheColumnAndEveryDownloadEndsTheSpinner)
{
    const TPictureCase& row = GetParam();
    const QString file = QString::fromUtf8(row.FFile);
    // Each picture file gets a standing reply, stalled or sent at once.
    FSimulator.prSetStanding(QStringLiteral("/notice/") + file,
                             row.FStall ? TSimReply::fnStall(row.FBody) : TSimReply::fnRaw(row.FBody));
    FSimulator.prScript(cDetailPath, fnDetailReply(QStringLiteral("그림 공지"), fnPictureUrl(file), "1"));
    // A 3000 ms transfer timeout and a 2 MB cap, so the stalled and the 3 MB cases end without a
    // picture.
    TNoticeImageLimits limits;
    limits.FTransferTimeoutMs = 3000;
    limits.FMaxBytes = 2 * 1024 * 1024;
    const auto screen = fnShowNotice(1, limits);
    EXPECT_FALSE(fnSpinnerOpen());
    const QList<TSimRequest> pictures = FSimulator.fnRequests(QStringLiteral("/notice/") + file);
    // Exactly one GET for the picture, sent without an Authorization header.
    ASSERT_EQ(pictures.size(), 1);
    EXPECT_EQ(pictures[0].FMethod, QStringLiteral("GET"));
    EXPECT_TRUE(pictures[0].fnHeader("Authorization").isEmpty());
    const QLabel* picture = screen->SB_Notice->Img_Notice32;
    EXPECT_EQ(picture->isVisible(), !row.FShown.isEmpty());
    if (!row.FShown.isEmpty()) {
        EXPECT_EQ(picture->pixmap().size(), row.FShown);
        // The text starts 10 pixels below the picture, at 0 without one.
        EXPECT_EQ(screen->SB_Notice->St_Notice->y(), row.FShown.height() + 10);
        fnSaveScreenshot(screen.get(), QStringLiteral("notice_picture_%1").arg(QLatin1String(row.FName)));
    } else {
        EXPECT_EQ(screen->SB_Notice->St_Notice->y(), 0);
    }
}

// Scaled to the 760-wide column: 761x300 gives 300 * 760 / 761 = 299.6, so 300; 1600x901 gives 901
// * 760 / 1600 = 427.975, so 428. The .gif file, though it holds PNG bytes, is fetched but not
// shown.
INSTANTIATE_TEST_SUITE_P(Detail, NoticePictures,
    ::testing::Values(TPictureCase{"Png760", "a760.png", fnPicture(760, 300, "PNG"), false, QSize(760, 300)},
                      TPictureCase{"Png761", "a761.PNG", fnPicture(761, 300, "PNG"), false, QSize(760, 300)},
                      TPictureCase{"Jpg1600", "a1600.jpg", fnPicture(1600, 901, "JPG"), false, QSize(760, 428)},
                      TPictureCase{"GifFetchedNotShown", "a.gif", fnPicture(100, 100, "PNG"), false, QSize()},
                      TPictureCase{"StalledHost", "stalled.png", fnPicture(760, 300, "PNG"), true, QSize()},
                      TPictureCase{"OverTheCap", "huge.png", QByteArray(3 * 1024 * 1024, 'x'), false, QSize()}),
    [](const ::testing::TestParamInfo<TPictureCase>& info) { return std::string(info.param.FName); });

TEST_F(NoticeScreens, AScreenClosedMidDownloadStopsIt)
{
    const QString path = QStringLiteral("/notice/slow.png");
    FSimulator.prSetStanding(path, TSimReply::fnStall(fnPicture(760, 300, "PNG")));
    FSimulator.prScript(cDetailPath, fnDetailReply(QStringLiteral("느린 그림"), fnPictureUrl(QStringLiteral("slow.png"))));
    auto screen = TfrmModalBase::fnCreate<TfrmNotice>(&FOwner);
    screen->setNtceSerNo(3);
    // The spinner stands over the screen while the picture comes: taken away
    // from outside, so that the screen can close under the download.
    bool requested = false;
    // Runs once the picture has been requested, closing the spinner from outside while the stalled
    // download is still open.
    prWhen([&] { return !FSimulator.fnRequests(path).isEmpty(); }, [&] {
        requested = true;
        prShowRolling(false, &FOwner);
    });
    screen->show();
    ASSERT_TRUE(fnWaitUntil([&] { return requested && !fnSpinnerOpen() && !screen->tmRequest.isActive(); },
                            std::chrono::seconds(30)));
    // The picture is still hidden, so the download is in progress when the screen is destroyed.
    EXPECT_TRUE(screen->SB_Notice->Img_Notice32->isHidden());
    const auto start = std::chrono::steady_clock::now();
    screen.reset();
    // Destroying the screen must end the stalled download within 10 seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST(NoticeTitle, TheMarkAndTheTitleAreCentredTogetherAndCut)
{
    // With the mark, the title may take 798 less the mark's 50 = 748 of a 1000-wide title; mark, a
    // 6-pixel gap and title are centred together in 852: (852 - 804) / 2 = 24. Without the mark
    // the title gets 804 at left 24; a 200-wide title keeps its width and the 256-wide group is
    // centred.
    const TNoticeTitlePlace wide = fnNoticeTitlePlace(true, 50, 1000, 852);
    EXPECT_EQ(wide.FTitleWidth, 798 - 50);
    EXPECT_EQ(wide.FMarkLeft, (852 - (50 + 6 + 748)) / 2);
    EXPECT_EQ(wide.FTitleLeft, wide.FMarkLeft + 56);
    const TNoticeTitlePlace plain = fnNoticeTitlePlace(false, 50, 1000, 852);
    EXPECT_EQ(plain.FTitleWidth, 804);
    EXPECT_EQ(plain.FTitleLeft, 24);
    const TNoticeTitlePlace narrow = fnNoticeTitlePlace(true, 50, 200, 852);
    EXPECT_EQ(narrow.FTitleWidth, 200);
    EXPECT_EQ(narrow.FMarkLeft, (852 - 256) / 2);
    EXPECT_EQ(fnNoticeTitlePlace(false, 50, 804, 852).FTitleWidth, 804);
}

TEST_F(NoticeScreens, ALongTitleIsCutWithAndWithoutTheMark)
{
    // Twenty repetitions make a title wider than either limit, so both runs must cut it.
    const QString title = QStringLiteral("아주 긴 공지 제목 ").repeated(20);
    for (const char* important : {"1", "0"}) {
        FSimulator.prScript(cDetailPath, fnDetailReply(title, QString(), important));
        const auto screen = fnShowNotice(2);
        const bool marked = QLatin1String(important) == QLatin1String("1");
        EXPECT_EQ(screen->Lb_Important->isVisible(), marked);
        // The cut ends in the ellipsis character U+2026, not in three dots.
        EXPECT_TRUE(screen->Lb_TopNotice->text().endsWith(QChar(0x2026))) << important;
        EXPECT_LE(screen->Lb_TopNotice->x() + screen->Lb_TopNotice->width(), 852 - 20) << important;
        if (marked) {
            // When marked, the title starts 6 pixels right of the mark.
            EXPECT_EQ(screen->Lb_TopNotice->x(), screen->Lb_Important->x() + screen->Lb_Important->width() + 6);
        }
        fnSaveScreenshot(screen.get(), QStringLiteral("notice_long_title_%1").arg(QLatin1String(important)));
        // Clearing the recorded requests lets the next fnShowNotice wait for a detail request of
        // its own.
        FSimulator.prClear();
    }
}


// The detail screen fed its reply as the request thread hands it over.
class TNoticeProbe : public TfrmNotice
{
public:
    using TfrmNotice::TfrmNotice;
    using TfrmNotice::DoLoadData;
};

// The same reply as fnDetailReply but as text, for feeding DoLoadData without the network.
QString fnDetailText(const QString& title, bool important)
{
    const QJsonObject detail{{QStringLiteral("top_ntce_yn"), important ? QStringLiteral("1") : QStringLiteral("0")},
                             {QStringLiteral("ntce_ttle"), title},
                             {QStringLiteral("ntce_cont"), QStringLiteral("공지 본문입니다.")},
                             {QStringLiteral("file_path_nm"), QString()}};
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("head"), fnHead("SUCCESS")},
                                                       {QStringLiteral("body"), QJsonObject{{QStringLiteral("noticeDetail"), detail}}}})
                                 .toJson());
}

// A title whose drawn width, fractions included, lies in (low, high]:
// wide letters up to the band, then narrow ones of two slightly different
// widths, swapped one for the other in steps smaller than the band.
QString fnTitleOfWidth(const QFont& font, qreal low, qreal high)
{
    const QFontMetricsF metrics(font);
    const QString head = QStringLiteral("픽셀 그림 공지 ");
    // Wide letters are added one at a time, and for each count the narrow mixes are tried until
    // one lands in the band.
    for (int wides = 0; wides < 60; ++wides) {
        // From 16 narrow letters on, their widths leave no gap wider than
        // a step; four counts span more than one wide letter.
        for (int narrows = 16; narrows < 20; ++narrows) {
            for (int dots = 0; dots <= narrows; ++dots) {
                const QString title = head + QStringLiteral("공").repeated(wides) + QStringLiteral("i").repeated(narrows - dots) +
                                      QStringLiteral(".").repeated(dots) + QStringLiteral(" 끝");
                const qreal width = metrics.horizontalAdvance(title);
                if (width > low && width <= high)
                    return title;
            }
        }
    }
    // Empty when no mix lands in the band; the test fails on that.
    return {};
}

struct TTitleCase
{
    const char* Name;
    bool Important;
    // The title's width against the limit, in pixels.
    qreal Low;
    qreal High;
    // Whether the shown title must end in the ellipsis.
    bool Cut;
};

void PrintTo(const TTitleCase& row, std::ostream* stream)
{
    *stream << row.Name;
}

class NoticeTitleWidth : public ::testing::TestWithParam<TTitleCase>
{
};

// A title is cut only when it is wider than its limit, its fractions
// counted: one that fits shows whole with its last word.
TEST_P(NoticeTitleWidth, IsCutOnlyAboveTheLimit)
{
    const TTitleCase& row = GetParam();
    QWidget owner;
    owner.resize(1024, 768);
    owner.show();
    auto screen = TfrmModalBase::fnCreate<TNoticeProbe>(&owner);
    const QFont font = screen->Lb_TopNotice->font();
    // The limit depends on whether the mark is shown and on the mark's width.
    const int32_t limit = fnNoticeTitleLimit(row.Important, screen->Lb_Important->width());
    const QString title = fnTitleOfWidth(font, limit + row.Low, limit + row.High);
    ASSERT_FALSE(title.isEmpty()) << "no title of that width";
    // The reply is handed straight to DoLoadData, so no request or spinner is involved.
    screen->DoLoadData(fnDetailText(title, row.Important));
    fnSaveScreenshot(screen.get(), QStringLiteral("notice_title_%1").arg(QLatin1String(row.Name)));
    const QString shown = screen->Lb_TopNotice->text();
    if (row.Cut) {
        EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
        // A cut title, ellipsis included, must fit within the limit.
        EXPECT_LE(QFontMetricsF(font).horizontalAdvance(shown), limit);
    } else {
        EXPECT_EQ(shown, title);
    }
    // The label is at least as wide as the shown text, so nothing more is clipped when it is
    // drawn.
    EXPECT_GE(screen->Lb_TopNotice->width(), QFontMetricsF(font).horizontalAdvance(shown)) << "drawn whole";
    EXPECT_LE(screen->Lb_TopNotice->x() + screen->Lb_TopNotice->width(), 852 - 20);
}

// "AtTheLimit" lies in (limit - 0.5, limit] and must show whole; "OnePixelAbove" lies in (limit,
// limit + 1] and must be cut, so a fraction of a pixel over the limit already cuts.
const TTitleCase cTitleCases[] = {
    {"Short", false, -44, -43.5, false},
    {"OnePixelBelow", false, -1, -0.5, false},
    {"AtTheLimit", false, -0.5, 0, false},
    {"OnePixelAbove", false, 0, 1, true},
    {"MarkedOnePixelBelow", true, -1, -0.5, false},
    {"MarkedAtTheLimit", true, -0.5, 0, false},
    {"MarkedOnePixelAbove", true, 0, 1, true},
};
INSTANTIATE_TEST_SUITE_P(Detail, NoticeTitleWidth, ::testing::ValuesIn(cTitleCases),
                         [](const ::testing::TestParamInfo<TTitleCase>& info) { return std::string(info.param.Name); });

} // namespace

// The important notice the demo's script sets through the control port
// opens as a notice of the service, with its mark, title and text.
TEST_F(NoticeScreens, TheTopNoticeSetForTheDemoOpensWithItsText)
{
    const QString title = QStringLiteral("포카니 주문접수 프로그램 점검 안내");
    // Nothing is scripted for the detail path, so the detail the screen shows is answered from the
    // simulator's notice book.
    FSimulator.fnNoticeBook().prSet(QJsonObject{
        {QStringLiteral("topNotice"), QJsonObject{{QStringLiteral("ntce_ser_no"), 1},
                                                  {QStringLiteral("ntce_ttle"), title},
                                                  {QStringLiteral("top_ntce_yn"), QStringLiteral("1")}}}});
    const auto screen = fnShowNotice(1);
    EXPECT_FALSE(fnSpinnerOpen());
    EXPECT_EQ(screen->Lb_TopNotice->text(), title);
    EXPECT_FALSE(screen->Lb_Important->isHidden());
    // The shown text begins with the title, and the notice has no picture.
    EXPECT_TRUE(screen->SB_Notice->St_Notice->text().startsWith(title)) << screen->SB_Notice->St_Notice->text().toStdString();
    EXPECT_TRUE(screen->SB_Notice->Img_Notice32->isHidden());
    EXPECT_TRUE(fnSaveScreenshot(screen.get(), QStringLiteral("notice_top_notice_of_the_demo")));
}
