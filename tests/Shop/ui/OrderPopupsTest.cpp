/*
 * Drives the order popups directly through their public members: timer handlers and click slots
 * are called by hand or reached with the support helpers' mouse presses and clicks. Label texts,
 * positions, image resource names and modal results are then read back. Each popup lives on the
 * test's stack and is parented to nothing or to a local owner. The delivery-cancel and
 * delivery-fail tests feed one raw message string, check how the setter splits it across the
 * labels, and check the vertical column it produces, including the return from a text that
 * scrolled to one that fits.
 */
#include <gtest/gtest.h>

#include <cmath>

#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>


#include "Agent/Widgets/uModalResult.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Shop/ui/uAlertAutoSwitchTime.h"
#include "Agent/Shop/ui/uDeliveryCancelPopup.h"
#include "Agent/Shop/ui/uDeliveryDirectPopup.h"
#include "Agent/Shop/ui/uDeliveryFailPopup.h"
#include "Agent/Shop/ui/uOrderConfirmPopups.h"
#include "Agent/Shop/ui/uSelectAddCookTime.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WidgetTestSupport.h"

namespace {

// The notice cannot be answered: it counts 3, 2, 1, 0 and confirms itself.
TEST(DeliveryDirectPopup, CountsDownAndConfirmsItself)
{
    QWidget owner;
    owner.resize(1024, 768);
    TfrmDeliveryDirectPopup popup(&owner);
    QStringList shown;
    // Each call is one tick of the countdown on a popup that was never shown, so no real timer
    // runs; the text is read after each tick, and after the fourth tick the popup has already set
    // its result.
    for (int step = 0; step < 4; ++step) {
        popup.tmAutoCloseTimer();
        shown << popup.Lb_TimeMsg->text();
    }
    EXPECT_EQ(shown, (QStringList{QStringLiteral("3초 후 자동으로 확인됩니다."), QStringLiteral("2초 후 자동으로 확인됩니다."),
                                  QStringLiteral("1초 후 자동으로 확인됩니다."), QStringLiteral("0초 후 자동으로 확인됩니다.")}));
    EXPECT_EQ(popup.result(), mrOk);

    // Shown, it runs the same countdown on its own timer.
    TfrmDeliveryDirectPopup shownPopup(&owner);
    // The shown popup gets its own step interval; exec() then returns by itself once the countdown
    // reaches zero, with no button pressed.
    shownPopup.SetStepInterval(50);
    // exec() blocks until the countdown ends, so the screenshot is scheduled to run once the label
    // shows its first count.
    prWhen([&] { return !shownPopup.Lb_TimeMsg->text().isEmpty(); },
           [&] { fnSaveScreenshot(&shownPopup, QStringLiteral("delivery_direct_popup")); });
    EXPECT_EQ(shownPopup.exec(), mrOk);
    // After confirming by itself the OK panel is hidden and FAutoConfirm reads 0.
    EXPECT_TRUE(shownPopup.pnlOK->isHidden());
    EXPECT_EQ(shownPopup.FAutoConfirm, 0);
}

TEST(SelectAddCookTime, APressChoosesTheOptionAndCancelKeepsIt)
{
    TfrmSelectAddCookTime popup(nullptr);
    // A fresh popup starts on the first option, 5 minutes, lit with the ON back image while the
    // other labels keep the dark 0x18 text.
    EXPECT_EQ(popup.AddCookTime(), 5);
    EXPECT_EQ(popup.FOptions[0]->fnApplyResName(), QStringLiteral("IMG_ADD_COOKTIME_BACK_ON"));
    EXPECT_EQ(popup.FOptionLabels[1]->palette().color(QPalette::WindowText), QColor(0x18, 0x18, 0x18));
    popup.show();
    // A press on the label of "+ 20분" chooses it.
    prMousePress(popup.FOptionLabels[3]);
    EXPECT_EQ(popup.AddCookTime(), 20);
    // Choosing moves the ON image and the white text to the new option and turns the old one OFF.
    EXPECT_EQ(popup.FOptions[3]->fnApplyResName(), QStringLiteral("IMG_ADD_COOKTIME_BACK_ON"));
    EXPECT_EQ(popup.FOptions[0]->fnApplyResName(), QStringLiteral("IMG_ADD_COOKTIME_BACK_OFF"));
    EXPECT_EQ(popup.FOptionLabels[3]->palette().color(QPalette::WindowText), QColor(Qt::white));
    // Pressing the option's back image chooses it just as pressing its label does.
    prMousePress(popup.FOptions[5]);
    EXPECT_EQ(popup.AddCookTime(), 30);
    EXPECT_TRUE(fnSaveScreenshot(&popup, QStringLiteral("select_add_cook_time")));
    prMouseClick(popup.btnCancel);
    // Cancel ends with mrCancel but leaves AddCookTime at the last choice, 30, so a caller must
    // check the result before reading it.
    EXPECT_EQ(popup.result(), mrCancel);
    EXPECT_EQ(popup.AddCookTime(), 30);
}

// The sentence stays one line centred in the panel, the number 4 pixels
// after its lead, the unit right after the number.
TEST(AlertAutoSwitchTime, TheSentenceCentresAroundTheMinutes)
{
    TfrmAlertAutoSwitchTime popup(nullptr);
    popup.SetAutoSwitchTime(0);
    EXPECT_EQ(popup.Lb_AutoSwitchTime->text(), QStringLiteral("0"));
    // Lb_AutoSwitchTime sits 4 pixels after the end of Lb_Commet1, Lb_AutoSwitchTime_Min directly
    // after it, and Lb_Commet2 4 pixels after that.
    EXPECT_EQ(popup.Lb_AutoSwitchTime->x(), popup.Lb_Commet1->x() + popup.Lb_Commet1->width() + 4);
    EXPECT_EQ(popup.Lb_AutoSwitchTime_Min->x(), popup.Lb_AutoSwitchTime->x() + popup.Lb_AutoSwitchTime->width());
    EXPECT_EQ(popup.Lb_Commet2->x(), popup.Lb_AutoSwitchTime_Min->x() + popup.Lb_AutoSwitchTime_Min->width() + 4);
    const int right = popup.Lb_Commet2->x() + popup.Lb_Commet2->width();
    // The gap left of Lb_Commet1 and the gap right of Lb_Commet2 inside pnlClient differ by at
    // most one pixel, the odd pixel of an uneven split.
    EXPECT_LE(std::abs(popup.Lb_Commet1->x() - (popup.pnlClient->width() - right)), 1);
    popup.SetAutoSwitchTime(25);
    EXPECT_EQ(popup.Lb_AutoSwitchTime->text(), QStringLiteral("25"));
    popup.show();
    EXPECT_TRUE(fnSaveScreenshot(&popup, QStringLiteral("alert_auto_switch_time")));
    prMouseClick(popup.btnOK);
    EXPECT_EQ(popup.result(), mrOk);
}

// The yes/no popups: OK ends with mrOk, the other button closes.
TEST(OrderConfirmPopups, OkConfirmsAndTheOtherButtonCloses)
{
    TfrmCallCancelPopup callCancel(nullptr);
    EXPECT_EQ(callCancel.Lb_Message->text(), QStringLiteral("배달기사 호출을 취소하시겠습니까?"));
    callCancel.Lb_Message->setText(QStringLiteral("로봇배달 호출을 취소하시겠습니까?"));
    callCancel.show();
    EXPECT_TRUE(fnSaveScreenshot(&callCancel, QStringLiteral("call_cancel_popup")));
    // In this popup Img_Update is the confirming image, so a click on it gives mrOk.
    prMouseClick(callCancel.Img_Update);
    EXPECT_EQ(callCancel.result(), mrOk);

    TfrmPopupCooking cooking(nullptr);
    cooking.show();
    EXPECT_TRUE(fnSaveScreenshot(&cooking, QStringLiteral("popup_cooking")));
    prMouseClick(cooking.btnCancel);
    EXPECT_EQ(cooking.result(), mrCancel);

    TfrmOwnerDeliveryCookStartConfirm ready(nullptr);
    // The cook-start confirm keeps a fixed 514 by 282 size.
    EXPECT_EQ(ready.size(), QSize(514, 282));
    ready.show();
    EXPECT_TRUE(fnSaveScreenshot(&ready, QStringLiteral("owner_delivery_cook_start_confirm")));
    // Img_Close ends the dialog with mrCancel.
    prMouseClick(ready.Img_Close);
    EXPECT_EQ(ready.result(), mrCancel);
}

TEST(DeliveryCancelPopup, CodeFortyFourPutsTheReasonAboveItsDetail)
{
    TfrmDeliveryCancelPopup popup(nullptr);
    popup.show();
    // The message is a code, a newline, then the text; for code 44 the text splits at '|' into
    // reason and detail, and Lb_Message is cleared.
    popup.SetCancelDeliveryMsg(QStringLiteral("44\n라이더 미배정|고객 요청으로 취소되었습니다."));
    EXPECT_EQ(popup.Lb_Reason->text(), QStringLiteral("라이더 미배정"));
    EXPECT_EQ(popup.Lb_Detail->text(), QStringLiteral("고객 요청으로 취소되었습니다."));
    EXPECT_TRUE(popup.Lb_Message->text().isEmpty());
    // The reason is placed at y 40 and the detail is placed below the reason's bottom edge.
    EXPECT_EQ(popup.Lb_Reason->y(), 40);
    EXPECT_GT(popup.Lb_Detail->y(), popup.Lb_Reason->y() + popup.Lb_Reason->height());
    EXPECT_TRUE(fnSaveScreenshot(&popup, QStringLiteral("delivery_cancel_popup_reason")));

    // A newer notice replaces the shown one.
    popup.SetCancelDeliveryMsg(QStringLiteral("31\n첫째 줄\n둘째 줄"));
    // For code 31 the reason is cleared and everything after the first newline, inner newline
    // included, goes to Lb_Message; CancelDeliveryMsg keeps the raw string.
    EXPECT_TRUE(popup.Lb_Reason->text().isEmpty());
    EXPECT_EQ(popup.Lb_Message->text(), QStringLiteral("첫째 줄\n둘째 줄"));
    EXPECT_EQ(popup.CancelDeliveryMsg(), QStringLiteral("31\n첫째 줄\n둘째 줄"));
    EXPECT_TRUE(fnSaveScreenshot(&popup, QStringLiteral("delivery_cancel_popup_notice")));
}

TEST(DeliveryFailPopup, AnEmptyTitleKeepsTheDesignTitle)
{
    TfrmDeliveryFailPopup popup(nullptr);
    EXPECT_EQ(popup.Lb_Comment->text(), QStringLiteral("배달대행 취소를 대행사에 직접 해주세요."));
    // The error splits at '/' into title, message and comment; an empty first part keeps the
    // design title, and "\r\n" is turned into "\n".
    popup.SetDeliveryCallError(QStringLiteral("/대행사 응답 없음/주문접수만 진행합니다.\r\n배달 대행을 수동으로 호출해 주세요."));
    EXPECT_EQ(popup.Lb_Title->text(), QStringLiteral("배달대행업체 요청 중 오류가 발생하였습니다."));
    EXPECT_EQ(popup.Lb_Message->text(), QStringLiteral("대행사 응답 없음"));
    EXPECT_EQ(popup.Lb_Comment->text(), QStringLiteral("주문접수만 진행합니다.\n배달 대행을 수동으로 호출해 주세요."));
    popup.show();
    // Shown, the three labels stack with a 6 pixel gap between each bottom edge and the next top.
    EXPECT_EQ(popup.Lb_Message->y(), popup.Lb_Title->y() + popup.Lb_Title->height() + 6);
    EXPECT_EQ(popup.Lb_Comment->y(), popup.Lb_Message->y() + popup.Lb_Message->height() + 6);
    EXPECT_TRUE(fnSaveScreenshot(&popup, QStringLiteral("delivery_fail_popup")));

    // A non-empty first part replaces the title.
    popup.SetDeliveryCallError(QStringLiteral("Poka배달 접수 취소 처리가 되지 않았습니다./취소 불가/고객센터로 문의해 주세요."));
    // The layout is redone by hand after the second text is set on the shown popup.
    popup.AdjustLabelPostion();
    EXPECT_EQ(popup.Lb_Title->text(), QStringLiteral("Poka배달 접수 취소 처리가 되지 않았습니다."));
}

// A text that fits the panel keeps the column's places: centred as a whole,
// each label centred across, the title as wide as the panel, no bar; also
// when it follows a text that had to scroll.
TEST(DeliveryFailPopup, ATextThatFitsKeepsItsColumnAfterOneThatScrolled)
{
    TfrmDeliveryFailPopup popup(nullptr);
    // Twelve repeats of the sentence make the text too long for the panel, so it must scroll.
    popup.SetDeliveryCallError(QStringLiteral("배달대행사 서버에서 요청을 처리하지 못했습니다. ").repeated(12) +
                               QStringLiteral("/배달대행 취소를 대행사에 직접 해주세요."));
    popup.show();
    // Counts the popup's visible scroll bars; a count of 1 means the text scrolls, 0 means it
    // fits.
    const auto shownBars = [&popup] {
        int shown = 0;
        for (const QScrollBar* bar : popup.findChildren<QScrollBar*>())
            shown += bar->isVisible() ? 1 : 0;
        return shown;
    };
    // ASSERT rather than EXPECT, because the checks that follow mean nothing unless the first text
    // scrolled.
    ASSERT_EQ(shownBars(), 1) << "the case's premise: the first text scrolls";
    popup.SetDeliveryCallError(QStringLiteral("대행사 응답 없음/주문접수만 진행합니다.\r\n배달 대행을 수동으로 호출해 주세요."));
    popup.AdjustLabelPostion();
    EXPECT_EQ(shownBars(), 0);
    // The title spans the full 510 pixel width, with the height its wrapped text needs at that
    // width.
    EXPECT_EQ(popup.Lb_Title->size(), QSize(510, popup.Lb_Title->heightForWidth(510)));
    // Three label heights plus the two 6 pixel gaps.
    const int total = popup.Lb_Title->height() + popup.Lb_Message->height() + popup.Lb_Comment->height() + 12;
    // 220 is the panel height the column centres in; with total 100 the title's top is round(120 /
    // 2) = 60.
    EXPECT_EQ(popup.Lb_Title->mapTo(popup.Pan_Message, QPoint(0, 0)),
              QPoint(0, static_cast<int>(std::lround((220 - total) / 2.0))));
    for (QLabel* label : {popup.Lb_Message, popup.Lb_Comment})
        EXPECT_EQ(label->mapTo(popup.Pan_Message, QPoint(0, 0)).x(), (510 - label->width()) / 2)
            << label->objectName().toStdString();
    EXPECT_EQ(popup.Lb_Message->y(), popup.Lb_Title->y() + popup.Lb_Title->height() + 6);
    EXPECT_EQ(popup.Lb_Comment->y(), popup.Lb_Message->y() + popup.Lb_Message->height() + 6);
    EXPECT_TRUE(fnSaveScreenshot(&popup, QStringLiteral("delivery_fail_popup_fits_after_scrolled")));
}

} // namespace
