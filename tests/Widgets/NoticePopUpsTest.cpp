/*
 * Checks the layout and the answers of the HTML-capable pop-ups. TfrmPopHtmlConfirm must grow with
 * its text and switch its OK and OK/Cancel panels, TfrmPopupHtml must centre its pickup-time
 * message, TfrmLoginInServiceFail must show its texts, and TfrmCustNotificationTime must call its
 * close callback once. Each test shows its pop-up over the fixture's shown 1024 x 768 owner, whose
 * height caps how tall a pop-up may grow. The helpers build HTML of a chosen width and height, map
 * a child's rectangle into an ancestor, find a scroll bar that really scrolls, and check centring.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QScrollBar>

#include "Agent/Widgets/uCustNotificationTime.h"
#include "Agent/Widgets/uLoginInServiceFail.h"
#include "Agent/Widgets/uPopHtmlConfirm.h"
#include "Agent/Widgets/uPopupHtml.h"
#include "Agent/Widgets/uQXImage.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WidgetTestSupport.h"

namespace {

// The pickup-time notice as the order queue builds it.
QString fnPickUpTimeHtml(const QString& orderId, const QString& time)
{
    // The order id and time are HTML-escaped before insertion, so characters such as angle
    // brackets reach the label as entities. The pickup test checks this.
    return QStringLiteral("<p align=\"center\"><b>배달 픽업 예상 시간 변경</b></p>"
                          "<p align=\"center\">주문번호 : %1</p><p align=\"center\">픽업 변경 예상 시간 : %2</p>")
        .arg(orderId.toHtmlEscaped(), time.toHtmlEscaped());
}

// A question of as many paragraphs as asked, each the sentence as often as
// asked.
QString fnQuestionHtml(int paragraphs, int repeats = 1)
{
    // repeats widens each paragraph and paragraphs adds height. For example, fnQuestionHtml(2)
    // gives two centred paragraphs numbered 1 and 2, each holding one sentence.
    const QString sentence = QStringLiteral("오늘 사용한 식권을 취소하시겠습니까? ").repeated(repeats);
    QString html;
    for (int i = 1; i <= paragraphs; ++i)
        html += QStringLiteral("<p align=\"center\">%1. %2</p>").arg(i).arg(sentence);
    return html;
}

// The child's place inside the given ancestor.
QRect fnRectIn(const QWidget* child, const QWidget* ancestor)
{
    return QRect(child->mapTo(ancestor, QPoint(0, 0)), child->size());
}

// The scroll bar that shows the window has more to show, else null.
const QScrollBar* fnShownScrollBar(const QWidget* window)
{
    // A bar counts only when it is visible and its range is not empty. A hidden bar, or one whose
    // maximum equals its minimum, scrolls nothing.
    for (const QScrollBar* bar : window->findChildren<QScrollBar*>())
        if (bar->isVisible() && bar->maximum() > bar->minimum())
            return bar;
    return nullptr;
}

void prExpectCentred(const QWidget* child)
{
    const QWidget* parent = child->parentWidget();
    // Integer division rounds down, so with an odd amount of spare room the child sits one pixel
    // nearer the top or left.
    EXPECT_EQ(child->x(), (parent->width() - child->width()) / 2);
    EXPECT_EQ(child->y(), (parent->height() - child->height()) / 2);
}

class NoticePopUps : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FOwner.resize(1024, 768);
        FOwner.show();
    }

    QWidget FOwner;
};

} // namespace

TEST_F(NoticePopUps, HtmlConfirmGrowsWithItsText)
{
    struct TCase { const char* name; QString html; bool widened; bool grown; };
    // widened means the message took the pop-up's width less 20. grown means the pop-up ended
    // taller than its starting height.
    const std::vector<TCase> cases{
        {"short", fnQuestionHtml(1), false, false},
        {"wide", fnQuestionHtml(1, 5), true, false},
        {"taller_than_the_client", fnQuestionHtml(10), false, true},
        {"tall", fnQuestionHtml(30), false, true},
        {"wide_and_tall", fnQuestionHtml(14, 5), true, true},
    };
    for (const TCase& c : cases) {
        TfrmPopHtmlConfirm popUp(&FOwner);
        popUp.setAlertType(atConfirm);
        const int startHeight = popUp.height();
        EXPECT_EQ(startHeight, 373 + 2) << c.name;
        popUp.setAlertMessage(c.html);
        popUp.show();
        const QWidget* msg = popUp.pnlMsg;
        EXPECT_EQ(popUp.pnlMsg->textFormat(), Qt::RichText) << c.name;
        EXPECT_EQ(msg->width() == popUp.width() - 20, c.widened) << c.name;
        EXPECT_EQ(popUp.height() > startHeight, c.grown) << c.name;
        // As high as the text asks, up to its owner's height: what lay
        // beyond would be off the counter's screen.
        const int wanted = msg->height() + popUp.pnlOKCancel->height() + 20;
        if (c.grown) {
            EXPECT_EQ(popUp.height(), std::min(wanted, FOwner.height())) << c.name;
        }
        // When the wanted height fits the owner, no bar scrolls and the message is centred above
        // the buttons. Otherwise the message starts at y 20, and the bar's maximum plus the
        // client's visible height must reach the message's last row.
        const QScrollBar* bar = fnShownScrollBar(&popUp);
        if (wanted <= FOwner.height()) {
            EXPECT_EQ(bar, nullptr) << c.name;
            prExpectCentred(msg);
            // The whole text stays above the buttons.
            EXPECT_LE(fnRectIn(msg, &popUp).bottom(), fnRectIn(popUp.pnlOKCancel, &popUp).top()) << c.name;
            EXPECT_TRUE(popUp.pnlClient->rect().contains(QRect(msg->pos(), msg->size()))) << c.name;
        } else {
            // The first line in view, the rest within the bar's reach.
            EXPECT_EQ(msg->y(), 20) << c.name;
            EXPECT_TRUE(popUp.pnlClient->rect().contains(fnRectIn(msg, popUp.pnlClient).topLeft())) << c.name;
            ASSERT_NE(bar, nullptr) << c.name;
            // geometry().bottom() + 1 is where the message ends, because QRect::bottom is its last
            // row inside. For example, a message at y 20 that is 900 high ends at 920.
            EXPECT_GE(bar->maximum() + popUp.pnlClient->height(), msg->geometry().bottom() + 1) << c.name;
        }
        fnSaveScreenshot(&popUp, QStringLiteral("html_confirm_%1").arg(QLatin1String(c.name)));
    }
}

TEST_F(NoticePopUps, HtmlConfirmKeepsSizeAndPlaceForAnEmptyText)
{
    TfrmPopHtmlConfirm popUp(&FOwner);
    popUp.setAlertMessage(fnQuestionHtml(14, 5));
    const QSize size = popUp.size();
    const QRect place = popUp.pnlMsg->geometry();
    // An empty message leaves the pop-up's size and the message's position as the earlier long
    // text set them.
    popUp.setAlertMessage(QString());
    EXPECT_EQ(popUp.size(), size);
    EXPECT_EQ(popUp.pnlMsg->pos(), place.topLeft());
}

TEST_F(NoticePopUps, AlertTypeChoosesTheButtonsAndSettingItTwiceKeepsThem)
{
    TfrmPopHtmlConfirm popUp(&FOwner);
    EXPECT_EQ(popUp.AlertType(), atOk);
    EXPECT_FALSE(popUp.pnlOK->isHidden());
    EXPECT_TRUE(popUp.pnlOKCancel->isHidden());
    // Setting atConfirm twice in a row must keep the two-button panel shown rather than toggle it.
    // atOk is the default and shows the single OK panel.
    for (int i = 0; i < 2; ++i) {
        popUp.setAlertType(atConfirm);
        EXPECT_EQ(popUp.AlertType(), atConfirm) << "setting " << i + 1;
        EXPECT_TRUE(popUp.pnlOK->isHidden()) << "setting " << i + 1;
        EXPECT_FALSE(popUp.pnlOKCancel->isHidden()) << "setting " << i + 1;
    }
    popUp.setAlertType(atOk);
    EXPECT_FALSE(popUp.pnlOK->isHidden());
    EXPECT_TRUE(popUp.pnlOKCancel->isHidden());
}

TEST_F(NoticePopUps, HtmlConfirmAnswers)
{
    struct TCase { const char* name; TQXAlertType type; std::function<TImage*(TfrmPopHtmlConfirm&)> button; int result; };
    const std::vector<TCase> cases{
        {"OK alone", atOk, [](TfrmPopHtmlConfirm& p) { return p.btnOK; }, QDialog::Accepted},
        {"OK of two", atConfirm, [](TfrmPopHtmlConfirm& p) { return p.btnOK2; }, QDialog::Accepted},
        {"Cancel", atConfirm, [](TfrmPopHtmlConfirm& p) { return p.btnCancel; }, QDialog::Rejected},
    };
    for (const TCase& c : cases) {
        TfrmPopHtmlConfirm popUp(&FOwner);
        popUp.setAlertType(c.type);
        popUp.setAlertMessage(fnQuestionHtml(2));
        // exec runs a nested event loop, so prWhen schedules the click for when the pop-up is
        // visible. The value exec returns must match the button pressed.
        prWhen([&] { return popUp.isVisible(); }, [&] { prMouseClick(c.button(popUp)); });
        EXPECT_EQ(popUp.exec(), c.result) << c.name;
    }
}

TEST_F(NoticePopUps, PickUpTimeNoticeCentresItsTextAndTakesANewOneInPlace)
{
    TfrmPopupHtml popUp(&FOwner);
    EXPECT_EQ(popUp.Pan_Client, popUp.pnlClient);
    EXPECT_TRUE(popUp.pnlOKCancel->isHidden());
    popUp.setChangePickUpTimeMsg(fnPickUpTimeHtml(QStringLiteral("B2612130001"), QStringLiteral("12:40")));
    popUp.show();
    EXPECT_EQ(popUp.pnlMsg->textFormat(), Qt::RichText);
    prExpectCentred(popUp.pnlMsg);
    fnSaveScreenshot(&popUp, QStringLiteral("pickup_time_notice"));

    // The second message has a longer order id and time, so the centred message must widen and
    // stay centred, with the id's angle brackets shown as entities.
    const int oldWidth = popUp.pnlMsg->width();
    const QString longer = fnPickUpTimeHtml(QStringLiteral("B2612130001-<추가>"), QStringLiteral("2026-12-13 12:55"));
    popUp.setChangePickUpTimeMsg(longer);
    EXPECT_EQ(popUp.ChangePickUpTimeMsg(), longer);
    EXPECT_GT(popUp.pnlMsg->width(), oldWidth);
    EXPECT_TRUE(popUp.pnlMsg->text().contains(QStringLiteral("&lt;추가&gt;")));
    prExpectCentred(popUp.pnlMsg);
    prMouseClick(popUp.btnOK);
    EXPECT_EQ(popUp.result(), QDialog::Accepted);
}

TEST_F(NoticePopUps, ServiceFailureNoticeShowsTheOpenersHeadline)
{
    TfrmLoginInServiceFail popUp(&FOwner);
    EXPECT_EQ(popUp.lblMsg->text(), QStringLiteral("서비스를 이용하실 수 없습니다."));
    EXPECT_EQ(popUp.sttMsg->text(), QStringLiteral("계속 서비스 이용이 안될 경우 고객센터로 문의해 주세요."));
    // A headline replaced after construction shows as plain text above the second message, and
    // only the single OK panel is used.
    popUp.lblMsg->setText(QStringLiteral("지속적으로 서비스 요청이 실패하고 있습니다."));
    popUp.show();
    EXPECT_EQ(popUp.lblMsg->textFormat(), Qt::PlainText);
    EXPECT_LT(popUp.lblMsg->y(), popUp.sttMsg->y());
    EXPECT_TRUE(popUp.pnlOKCancel->isHidden());
    fnSaveScreenshot(&popUp, QStringLiteral("service_failure_notice"));
    prMouseClick(popUp.btnOK);
    EXPECT_EQ(popUp.result(), QDialog::Accepted);
}

TEST_F(NoticePopUps, GuideTellsItsOpenerOnceHoweverItCloses)
{
    struct TCase { const char* name; std::function<void(TfrmCustNotificationTime*)> close; };
    const std::vector<TCase> cases{
        {"OK", [](TfrmCustNotificationTime* g) { prMouseClick(g->btnOK); }},
        {"picture", [](TfrmCustNotificationTime* g) { prMouseClick(g->imgGuide); }},
        {"picture and OK at once",
         [](TfrmCustNotificationTime* g) {
             prMouseClick(g->imgGuide);
             prMouseClick(g->btnOK);
         }},
        {"closed by the main window twice",
         [](TfrmCustNotificationTime* g) {
             // Two queued close calls, delivered together by sendPostedEvents, close the guide
             // twice in a row.
             QMetaObject::invokeMethod(g, &QWidget::close, Qt::QueuedConnection);
             QMetaObject::invokeMethod(g, &QWidget::close, Qt::QueuedConnection);
             QCoreApplication::sendPostedEvents(g);
         }},
    };
    // However the guide is closed, including two ways one after the other, its callback must fire
    // exactly once with the guide itself as sender, and the guide must then delete itself.
    for (size_t i = 0; i < cases.size(); ++i) {
        const TCase& c = cases[i];
        // A fresh layer parents each case's guide and is destroyed at the end of the iteration.
        QWidget layer(&FOwner);
        layer.setGeometry(FOwner.rect());
        layer.show();
        // The QPointer turns null once the guide deletes itself, which fnWaitUntil watches for.
        // shown keeps the raw pointer for comparing senders.
        QPointer<TfrmCustNotificationTime> guide = new TfrmCustNotificationTime(&layer);
        std::vector<QObject*> senders;
        guide->setOnCloseProc([&](QObject* sender) { senders.push_back(sender); });
        guide->show();
        if (i == 0)
            fnSaveScreenshot(guide, QStringLiteral("customer_notification_guide"));
        TfrmCustNotificationTime* shown = guide;
        c.close(guide);
        EXPECT_EQ(senders, std::vector<QObject*>{shown}) << c.name;
        EXPECT_TRUE(fnWaitUntil([&] { return guide.isNull(); })) << c.name << ": frees itself";
    }
}
