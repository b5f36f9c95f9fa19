#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <vector>

#include <QFontMetricsF>
#include <QLabel>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTextDocumentFragment>

#include "Agent/Common/uWindowLayout.h"
#include "Agent/MealTicket/uMealTicketSearchRules.h"
#include "Agent/Order/uOrderQueThread.h"
#include "Agent/Order/ui/uOrderCancelReason.h"
#include "Agent/Shop/ui/uDeliveryCancelPopup.h"
#include "Agent/Shop/ui/uDeliveryFailPopup.h"
#include "Agent/Widgets/uBossNotification.h"
#include "Agent/Widgets/uMessagePopUp.h"
#include "Agent/Widgets/uPopHtmlConfirm.h"
#include "Agent/Widgets/uPopupHtml.h"
#include "tests/support/WidgetTestSupport.h"

// What the main window's popups show of their texts: the notices the
// program writes in rich text at the font sizes they name, every line above
// the buttons; a text taller than a popup of fixed size with its first line
// in view and every other line within reach.

namespace {

QString fnWithoutBlanks(QString AText)
{
    return AText.remove(QRegularExpression(QStringLiteral("\\s")));
}

// One drawn line: its runs joined and the box they take, in the
// coordinates of the widget that drew them.
struct TDrawnLine
{
    QString Text;
    QRectF Box;
    qreal Height = 0;
};

// The widget's drawn runs as lines, top to bottom; each line's height is
// the tallest of its runs (the font's ascent and descent).
std::vector<TDrawnLine> fnDrawnLinesOf(QWidget* AWidget)
{
    std::vector<TDrawnText> runs = fnDrawnTexts(AWidget);
    std::sort(runs.begin(), runs.end(), [](const TDrawnText& ALeft, const TDrawnText& ARight) {
        if (std::lround(ALeft.Baseline) != std::lround(ARight.Baseline))
            return ALeft.Baseline < ARight.Baseline;
        return ALeft.Box.left() < ARight.Box.left();
    });
    std::vector<TDrawnLine> lines;
    long baseline = 0;
    for (const TDrawnText& run : runs) {
        if (lines.empty() || std::lround(run.Baseline) != baseline)
            lines.push_back({});
        baseline = std::lround(run.Baseline);
        TDrawnLine& line = lines.back();
        line.Text += run.Text;
        line.Box = line.Box.isNull() ? run.Box : line.Box.united(run.Box);
        line.Height = std::max(line.Height, run.Box.height());
    }
    return lines;
}

QStringList fnLineTexts(const std::vector<TDrawnLine>& ALines)
{
    QStringList texts;
    for (const TDrawnLine& line : ALines)
        texts << line.Text;
    return texts;
}

std::string fnLinesText(const std::vector<TDrawnLine>& ALines)
{
    return fnLineTexts(ALines).join(QStringLiteral(" | ")).toStdString();
}

// The widget's rectangle in the coordinates of its window.
QRect fnRectInWindow(const QWidget* AWidget)
{
    return QRect(AWidget->mapTo(AWidget->window(), QPoint(0, 0)), AWidget->size());
}

// What the widget's ancestors leave of it to be seen, in its own
// coordinates.
QRect fnShownRect(const QWidget* AWidget)
{
    QRect shown = AWidget->rect();
    QPoint origin(0, 0);
    for (const QWidget* child = AWidget; !child->isWindow(); child = child->parentWidget()) {
        origin += child->pos();
        shown = shown.translated(child->pos()) & child->parentWidget()->rect();
    }
    return shown.translated(-origin);
}

// Whether the box lies in the rectangle, give or take the pixel of a run's
// rounding.
bool fnInside(const QRectF& ABox, const QRect& ARect)
{
    return QRectF(ARect).adjusted(-1, -1, 1, 1).contains(ABox);
}

// ---------------------------------------------------------------------------
// The program's rich-text notices

// A line of a notice and the size its font tag names.
struct TSizedLine
{
    QString Begins;
    int Points;
};

// The popups that show the notices: the pickup-time notice, and the HTML
// popup with OK alone or with Cancel and OK.
enum THtmlPopUp
{
    hpPickUpTime,
    hpOk,
    hpConfirm,
};

struct THtmlCase
{
    const char* Name;
    std::function<QString()> Html;
    THtmlPopUp PopUp;
    std::vector<TSizedLine> Sizes;
};

void PrintTo(const THtmlCase& ACase, std::ostream* AStream)
{
    *AStream << ACase.Name;
}

class HtmlNoticeTest : public ::testing::TestWithParam<THtmlCase>
{
protected:
    void SetUp() override
    {
        FOwner.resize(1024, 768);
        FOwner.show();
    }

    QWidget FOwner;
};

// The face the notices name, at the size in points their font tag gives.
qreal fnLineHeightAt(int APoints)
{
    QFont font(fnBuiltInFontName(QStringLiteral("Noto Sans KR")));
    font.setPointSizeF(APoints);
    const QFontMetricsF metrics(font);
    return metrics.ascent() + metrics.descent();
}

// Every line of the notice is drawn inside the client area and above the
// buttons, each in the size its font tag names.
TEST_P(HtmlNoticeTest, EveryLineInsideAboveTheButtonsAtItsSize)
{
    const THtmlCase& row = GetParam();
    const QString html = row.Html();
    std::unique_ptr<TfrmPopUpBase> popUp;
    QLabel* message = nullptr;
    QWidget* buttons = nullptr;
    if (row.PopUp == hpPickUpTime) {
        auto notice = std::make_unique<TfrmPopupHtml>(&FOwner);
        notice->setChangePickUpTimeMsg(html);
        EXPECT_EQ(notice->ChangePickUpTimeMsg(), html);
        message = notice->pnlMsg;
        buttons = notice->pnlOK;
        popUp = std::move(notice);
    } else {
        auto confirm = std::make_unique<TfrmPopHtmlConfirm>(&FOwner);
        confirm->setAlertType(row.PopUp == hpConfirm ? atConfirm : atOk);
        confirm->setAlertMessage(html);
        EXPECT_EQ(confirm->AlertMessage(), html);
        message = confirm->pnlMsg;
        buttons = row.PopUp == hpConfirm ? confirm->pnlOKCancel : confirm->pnlOK;
        popUp = std::move(confirm);
    }
    popUp->show();
    ASSERT_TRUE(fnSaveScreenshot(popUp.get(), QStringLiteral("html_notice_%1").arg(QLatin1String(row.Name))));
    const std::vector<TDrawnLine> lines = fnDrawnLinesOf(message);
    EXPECT_EQ(fnWithoutBlanks(QTextDocumentFragment::fromHtml(html).toPlainText()).toStdString(),
              fnWithoutBlanks(fnLineTexts(lines).join(QString())).toStdString())
        << fnLinesText(lines);
    const QRect client = fnRectInWindow(popUp->pnlClient);
    const QRect buttonPanel = fnRectInWindow(buttons);
    ASSERT_TRUE(buttons->isVisible());
    const QPoint origin = message->mapTo(popUp.get(), QPoint(0, 0));
    for (const TDrawnLine& line : lines) {
        const QRectF box = line.Box.translated(origin);
        EXPECT_TRUE(fnInside(box, client)) << "\"" << line.Text.toStdString() << "\" lies outside the client area: ("
                                           << box.left() << ", " << box.top() << ")-(" << box.right() << ", "
                                           << box.bottom() << ")";
        EXPECT_LE(box.bottom(), buttonPanel.top() + 1) << "\"" << line.Text.toStdString() << "\" reaches the buttons";
    }
    for (const TSizedLine& sized : row.Sizes) {
        const auto line = std::find_if(lines.begin(), lines.end(), [&sized](const TDrawnLine& ALine) {
            return fnWithoutBlanks(ALine.Text).startsWith(fnWithoutBlanks(sized.Begins));
        });
        ASSERT_NE(line, lines.end()) << sized.Begins.toStdString() << " not drawn: " << fnLinesText(lines);
        EXPECT_NEAR(line->Height, fnLineHeightAt(sized.Points), 1.0)
            << "\"" << line->Text.toStdString() << "\" not drawn at " << sized.Points << " points";
    }
}

const THtmlCase cHtmlCases[] = {
    {"PickUpTimeNotice",
     [] { return fnChangePickupTimeHtml(QStringLiteral("B2612141L1"), QStringLiteral("2026-12-14 12:40")); },
     hpPickUpTime,
     {{QStringLiteral("배달 픽업 예상 시간 변경"), 18},
      {QStringLiteral("주문번호 :"), 16},
      {QStringLiteral("픽업 변경 예상 시간 :"), 16}}},
    {"MealTicketCancelConfirmation",
     [] {
         return fnCancelConfirmHtml(QStringLiteral("2025-06-14 12:05"), QStringLiteral("202506-14002"),
                                    QStringLiteral("0002"), QStringLiteral("12,000"));
     },
     hpConfirm,
     {{QStringLiteral("식권 사용을 취소하시겠습니까?"), 20},
      {QStringLiteral("사용시간 :"), 20},
      {QStringLiteral("식권번호 :"), 20},
      {QStringLiteral("가격 :"), 20}}},
    {"MealTicketCancelFailure",
     [] { return fnCancelResultHtml(false, QStringLiteral("[8102]이미 취소된 식권입니다.")); },
     hpOk,
     {{QStringLiteral("식권 사용 취소에 실패하였습니다."), 20}, {QStringLiteral("실패사유 :"), 18}}},
};
INSTANTIATE_TEST_SUITE_P(PopUps, HtmlNoticeTest, ::testing::ValuesIn(cHtmlCases),
                         [](const ::testing::TestParamInfo<THtmlCase>& AInfo) {
                             return std::string(AInfo.param.Name);
                         });

// ---------------------------------------------------------------------------
// A text taller than a popup of fixed size

// The popups of fixed size that show a text of any length.
enum TFixedPopUp
{
    fpMessage,
    fpOwnerNotification,
    fpDeliveryCancelNotice,
    fpDeliveryCancelReason,
    // The delivery-call failure: the agency's message between the title
    // and the hint.
    fpDeliveryFail,
    // The rich-text notice, which grows with its text up to its owner's
    // height: the failed sold-out updates of an order of many menus, as
    // the cancel dialog's opener shows them.
    fpHtmlNotice,
};

// How much more text than the popup holds.
enum TOverflow
{
    // Lines of one word, one more than the panel is high.
    ovOneLineMore,
    // About two hundred syllables that wrap.
    ovLongText,
    // An agency's message of so many words.
    ovFortyWords,
    ovEightyWords,
    // Sold-out updates of so many menus and options failed.
    ovFourteenFailures,
};

struct TOverflowCase
{
    const char* Name;
    TFixedPopUp PopUp;
    TOverflow Text;
};

void PrintTo(const TOverflowCase& ACase, std::ostream* AStream)
{
    *AStream << ACase.Name;
}

// The popup shown, the panel its message lies in and the labels that draw
// the message, in reading order.
struct TShownPopUp
{
    std::unique_ptr<QWidget> Window;
    QWidget* Panel = nullptr;
    QList<QLabel*> Labels;
};

// Short lines of the font's pixel size, one more than a panel of the
// height holds.
QString fnOneLineMore(int APixelSize, int APanelHeight, const QString& ASeparator)
{
    QFont font(QStringLiteral("Noto Sans KR"));
    font.setPixelSize(APixelSize);
    const int lines = APanelHeight / QFontMetrics(font).lineSpacing() + 1;
    QStringList texts;
    for (int line = 1; line <= lines; ++line)
        texts << QStringLiteral("%1번째 줄").arg(line);
    return texts.join(ASeparator);
}

QString fnLongText()
{
    return QStringLiteral("배달 주문이 많아 조리가 늦어지고 있습니다. ").repeated(12) + QStringLiteral("끝");
}

// An agency's reason of the number of words, as its server writes one.
QString fnAgencyWords(int ACount)
{
    const QStringList words = QStringLiteral("배달대행사 서버에서 라이더 배정 요청을 처리하는 중에 알 수 없는 오류가 "
                                             "발생하여 요청이 취소되었습니다. 잠시 후 다시 시도해 주세요.")
                                  .split(u' ');
    QStringList message;
    for (int word = 0; word < ACount; ++word)
        message << words[word % words.size()];
    return message.join(u' ');
}

// The fixed sizes: the popup base's client area of 300 less its 80-pixel
// buttons (the delivery-call failure's message panel as well), the
// delivery-cancel popup's message panel of 269 with the reason 40 down.
constexpr int cClientHeight = 220;
constexpr int cCancelPanelHeight = 269;
constexpr int cReasonTop = 40;

// The popup with the case's text; the message popup counting down from the
// seconds given (none for 0).
TShownPopUp fnShowOverflow(QWidget* AOwner, const TOverflowCase& ACase, int32_t ACountdown = 0)
{
    const bool oneMore = ACase.Text == ovOneLineMore;
    TShownPopUp shown;
    switch (ACase.PopUp) {
    case fpMessage: {
        auto popUp = std::make_unique<TfrmMessagePopUp>(AOwner);
        popUp->lblMsg->setText(oneMore ? fnOneLineMore(19, cClientHeight, QStringLiteral("\n")) : fnLongText());
        popUp->FAutoClose = ACountdown > 0;
        popUp->FAutoCloseTime = ACountdown;
        shown.Panel = popUp->pnlClient;
        shown.Labels = {popUp->lblMsg};
        shown.Window = std::move(popUp);
        break;
    }
    case fpOwnerNotification: {
        auto popUp = std::make_unique<TfrmBossNotification>(AOwner);
        popUp->setContents(oneMore ? fnOneLineMore(19, cClientHeight, QStringLiteral("\r\n")) : fnLongText());
        shown.Panel = popUp->pnlClient;
        shown.Labels = {popUp->lblMsg};
        shown.Window = std::move(popUp);
        break;
    }
    case fpDeliveryCancelNotice: {
        auto popUp = std::make_unique<TfrmDeliveryCancelPopup>(AOwner);
        popUp->SetCancelDeliveryMsg(QStringLiteral("31\n") +
                                    (oneMore ? fnOneLineMore(19, cCancelPanelHeight, QStringLiteral("\n")) : fnLongText()));
        shown.Panel = popUp->Pan_Message;
        shown.Labels = {popUp->Lb_Message};
        shown.Window = std::move(popUp);
        break;
    }
    case fpDeliveryCancelReason: {
        auto popUp = std::make_unique<TfrmDeliveryCancelPopup>(AOwner);
        // The reason's line and the detail's lines, one more than the
        // panel holds below the reason.
        const QString detail =
            oneMore ? fnOneLineMore(17, cCancelPanelHeight - cReasonTop - 30, QStringLiteral("|")) : fnLongText();
        popUp->SetCancelDeliveryMsg(QStringLiteral("44\n라이더 미배정|") + detail);
        shown.Panel = popUp->Pan_Message;
        shown.Labels = {popUp->Lb_Reason, popUp->Lb_Detail};
        shown.Window = std::move(popUp);
        break;
    }
    case fpDeliveryFail: {
        auto popUp = std::make_unique<TfrmDeliveryFailPopup>(AOwner);
        const QString message = ACase.Text == ovFortyWords    ? fnAgencyWords(40)
                                : ACase.Text == ovEightyWords ? fnAgencyWords(80)
                                : oneMore                     ? fnOneLineMore(18, cClientHeight, QStringLiteral("\r\n"))
                                                              : fnLongText();
        // The senders' two parts: the reason, then the hint what to do.
        popUp->SetDeliveryCallError(message + QStringLiteral("/배달대행 취소를 대행사에 직접 해주세요."));
        shown.Panel = popUp->Pan_Message;
        shown.Labels = {popUp->Lb_Title, popUp->Lb_Message, popUp->Lb_Comment};
        shown.Window = std::move(popUp);
        break;
    }
    case fpHtmlNotice: {
        QString failures;
        for (int row = 1; row <= 14; ++row)
            failures += fnSoldOutFailureHtml({row % 2 == 0, QStringLiteral("%1번 세트 메뉴").arg(row),
                                              QString::number(row), true});
        std::unique_ptr<TfrmPopHtmlConfirm> popUp = fnSoldOutFailuresPopUp(AOwner, failures);
        shown.Panel = popUp->pnlClient;
        shown.Labels = {popUp->pnlMsg};
        shown.Window = std::move(popUp);
        break;
    }
    }
    shown.Window->show();
    return shown;
}

// A line of one of the message's labels.
struct TMessageLine
{
    QLabel* Label = nullptr;
    TDrawnLine Line;
};

// The scroll bar that shows the window has more to show, else null.
QScrollBar* fnShownBar(const QWidget* AWindow)
{
    QScrollBar* bar = nullptr;
    for (QScrollBar* candidate : AWindow->findChildren<QScrollBar*>())
        if (candidate->isVisible() && candidate->maximum() > candidate->minimum())
            bar = candidate;
    return bar;
}

using FixedPopUpOverflowTest = ::testing::TestWithParam<TOverflowCase>;

// The message's first line is seen whole when the popup opens, and each
// other line is seen whole at some point of a walk with the scroll bar that
// shows the popup has more, from its top to its end.
TEST_P(FixedPopUpOverflowTest, TheFirstLineInViewEveryOtherWithinReach)
{
    const TOverflowCase& row = GetParam();
    QWidget owner;
    owner.resize(1024, 768);
    owner.show();
    TShownPopUp shown = fnShowOverflow(&owner, row);
    const QString picture = QStringLiteral("fixed_popup_overflow_%1").arg(QLatin1String(row.Name));
    ASSERT_TRUE(fnSaveScreenshot(shown.Window.get(), picture));
    // What lies beyond the owner is off the counter's screen.
    EXPECT_LE(shown.Window->height(), owner.height()) << "the popup is higher than its owner";
    std::vector<TMessageLine> lines;
    for (QLabel* label : shown.Labels)
        for (const TDrawnLine& line : fnDrawnLinesOf(label))
            lines.push_back({label, line});
    ASSERT_FALSE(lines.empty());
    std::vector<bool> seen(lines.size(), false);
    const auto note = [&] {
        for (size_t index = 0; index < lines.size(); ++index) {
            const TMessageLine& line = lines[index];
            const QRect panel(line.Label->mapFrom(shown.Panel, QPoint(0, 0)), shown.Panel->size());
            if (fnInside(line.Line.Box, fnShownRect(line.Label) & panel))
                seen[index] = true;
        }
    };
    note();
    EXPECT_TRUE(seen.front()) << "the first line is not shown whole: " << lines.front().Line.Text.toStdString();
    ASSERT_FALSE(std::all_of(seen.begin(), seen.end(), [](bool ASeen) { return ASeen; }))
        << "the case's premise: the popup cannot show the whole text at once";
    // A counter's touch screen has no wheel: the bar is the way to the rest.
    QScrollBar* bar = fnShownBar(shown.Window.get());
    if (bar) {
        for (int step = 0; step < 1000 && bar->value() < bar->maximum(); ++step) {
            bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
            note();
        }
        ASSERT_TRUE(fnSaveScreenshot(shown.Window.get(), picture + QStringLiteral("_end")));
    }
    for (size_t index = 0; index < lines.size(); ++index)
        EXPECT_TRUE(seen[index]) << "line " << index + 1 << " \"" << lines[index].Line.Text.toStdString()
                                 << "\" is never shown whole" << (bar ? "" : " (no scroll bar)");
}

const TOverflowCase cOverflowCases[] = {
    {"MessagePopUpOneLineMore", fpMessage, ovOneLineMore},
    {"MessagePopUpLongText", fpMessage, ovLongText},
    {"OwnerNotificationOneLineMore", fpOwnerNotification, ovOneLineMore},
    {"OwnerNotificationLongText", fpOwnerNotification, ovLongText},
    {"DeliveryCancelNoticeOneLineMore", fpDeliveryCancelNotice, ovOneLineMore},
    {"DeliveryCancelNoticeLongText", fpDeliveryCancelNotice, ovLongText},
    {"DeliveryCancelReasonDetailOneLineMore", fpDeliveryCancelReason, ovOneLineMore},
    {"DeliveryCancelReasonLongDetail", fpDeliveryCancelReason, ovLongText},
    {"DeliveryFailFortyWords", fpDeliveryFail, ovFortyWords},
    {"DeliveryFailEightyWords", fpDeliveryFail, ovEightyWords},
    {"HtmlNoticeFourteenFailures", fpHtmlNotice, ovFourteenFailures},
};
INSTANTIATE_TEST_SUITE_P(PopUps, FixedPopUpOverflowTest, ::testing::ValuesIn(cOverflowCases),
                         [](const ::testing::TestParamInfo<TOverflowCase>& AInfo) {
                             return std::string(AInfo.param.Name);
                         });

// ---------------------------------------------------------------------------
// The message popup's scroll bar under a finger

struct TBarTapCase
{
    const char* Name;
    TOverflow Text;
    int32_t Countdown;  // seconds; 0 for none
};

void PrintTo(const TBarTapCase& ACase, std::ostream* AStream)
{
    *AStream << ACase.Name;
}

// Counts the presses that reach the widget it watches.
class TPressCount final : public QObject
{
public:
    int Count = 0;

protected:
    bool eventFilter(QObject*, QEvent* AEvent) override
    {
        if (AEvent->type() == QEvent::MouseButtonPress)
            ++Count;
        return false;
    }
};

using MessagePopUpBarTest = ::testing::TestWithParam<TBarTapCase>;

// A tap on any pixel row of the bar beside a message that scrolls reaches
// the bar, down to its lowest rows beside the countdown line.
TEST_P(MessagePopUpBarTest, EveryPixelRowOfTheBarTakesATap)
{
    const TBarTapCase& row = GetParam();
    QWidget owner;
    owner.resize(1024, 768);
    owner.show();
    TShownPopUp shown = fnShowOverflow(&owner, {row.Name, fpMessage, row.Text}, row.Countdown);
    auto* popUp = static_cast<TfrmMessagePopUp*>(shown.Window.get());
    ASSERT_EQ(popUp->Lb_TimeMsg->text().isEmpty(), row.Countdown == 0) << "the case's premise: its countdown line";
    ASSERT_TRUE(fnSaveScreenshot(popUp, QStringLiteral("message_popup_bar_%1").arg(QLatin1String(row.Name))));
    QScrollBar* bar = fnShownBar(popUp);
    ASSERT_NE(bar, nullptr) << "the case's premise: the message scrolls";
    TPressCount presses;
    bar->installEventFilter(&presses);
    QList<int> missed;
    for (int y = 0; y < bar->height(); ++y) {
        const int before = presses.Count;
        prTapWindowAt(popUp, bar->mapTo(popUp, QPoint(bar->width() / 2, y)));
        if (presses.Count == before)
            missed << y;
    }
    bar->removeEventFilter(&presses);
    QStringList rows;
    for (int y : missed)
        rows << QString::number(y);
    EXPECT_TRUE(missed.isEmpty()) << "the bar (" << bar->height() << " rows) took no tap on its rows "
                                  << rows.join(QStringLiteral(", ")).toStdString();
}

const TBarTapCase cBarTapCases[] = {
    {"LongTextWithoutCountdown", ovLongText, 0},
    {"LongTextWithCountdown", ovLongText, 600},
    {"OneLineMoreWithCountdown", ovOneLineMore, 600},
};
INSTANTIATE_TEST_SUITE_P(PopUps, MessagePopUpBarTest, ::testing::ValuesIn(cBarTapCases),
                         [](const ::testing::TestParamInfo<TBarTapCase>& AInfo) {
                             return std::string(AInfo.param.Name);
                         });

} // namespace
