/*
 * Exercises the message, OK/Cancel, spinner and dim-screen helpers against a shown 1024x768 owner
 * window. Popups run modally, so each test arms prWhen before the showing call and inspects and
 * answers the popup once it is visible. The tests check several things. The message label's layout
 * and the auto-confirm countdown. Modal hooks that fire around the outermost modal window only,
 * and which the message popup suspends while it shows its own dim screen. Closing, resizing and
 * raising chains of popups and their dim screens. TearDown clears the hooks so one test's counters
 * never outlive it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QTimer>

#include "Agent/Widgets/uMessagePopUp.h"
#include "Agent/Widgets/uPopUpScreen.h"
#include "Agent/Widgets/uPopupOKCancel.h"
#include "Agent/Widgets/uQXImage.h"
#include "Agent/Widgets/uRolling.h"
#include "tests/support/TestSupport.h"
#include "tests/support/WidgetTestSupport.h"

namespace {

// Text that follows the remaining seconds in the countdown label.
const QString cCountdown = QStringLiteral("초 후 자동으로 확인됩니다.");

// A shown owner window for the popups.
class PopUp : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FOwner.resize(1024, 768);
        FOwner.show();
    }
    // Resets to empty hooks after every test, including those that never set any.
    void TearDown() override { prSetModalHooks({}); }

    // The dim screen is found by its object name anywhere under the owner; nullptr means none is
    // shown.
    QWidget* fnDimScreen() const { return FOwner.findChild<QWidget*>(QLatin1String(cPopUpScreenName)); }

    QWidget FOwner;
};

} // namespace

// The label's width limit is the client width less 50, 460 of 510: short text stays on one line
// within it, and long text wraps to exactly that width and grows taller.
TEST_F(PopUp, MessageLabelStaysOnOneLineOrWrapsToTheClientWidthLess50)
{
    struct TCase { const char* name; QString text; bool wraps; };
    const std::vector<TCase> cases{
        {"short", QStringLiteral("저장되었습니다."), false},
        {"long", QStringLiteral("웹 서비스에서 비정상적인 응답정보를 반환했습니다. 잠시 후 다시 시도해 주시고, "
                                "계속 같은 오류가 나오면 고객센터에 문의해 주세요."), true},
    };
    for (const TCase& c : cases) {
        TfrmMessagePopUp popUp(&FOwner);
        popUp.lblMsg->setText(c.text);
        popUp.show();
        const QLabel* label = popUp.lblMsg;
        const int clientWidth = popUp.pnlClient->width();
        const int lineHeight = QFontMetrics(label->font()).height();
        EXPECT_EQ(clientWidth, 510) << c.name;
        EXPECT_FALSE(popUp.pnlOKCancel->isVisible()) << c.name;
        if (c.wraps) {
            EXPECT_EQ(label->width(), clientWidth - 50) << c.name;
            EXPECT_GT(label->height(), lineHeight) << c.name;
        } else {
            EXPECT_LE(label->width(), clientWidth - 50) << c.name;
            EXPECT_LT(label->height(), 2 * lineHeight) << c.name;
        }
        // Centred by integer division: a 460 wide label in the 510 wide panel sits at x 25.
        EXPECT_EQ(label->x(), (clientWidth - label->width()) / 2) << c.name;
        EXPECT_EQ(label->y(), (popUp.pnlClient->height() - label->height()) / 2) << c.name;
        fnSaveScreenshot(&popUp, QStringLiteral("message_popup_%1").arg(QLatin1String(c.name)));
    }
}

// The countdown label shows the seconds as soon as the popup opens and sits 8 pixels above the
// client's bottom edge. Each timer tick shows the count for that tick, 3, 2, 1 and then 0, and the
// fourth tick confirms the popup.
TEST_F(PopUp, CountdownShowsEachSecondDownToZeroThenConfirms)
{
    TfrmMessagePopUp popUp(&FOwner);
    popUp.lblMsg->setText(QStringLiteral("업데이트를 시작합니다."));
    popUp.FAutoClose = true;
    popUp.FAutoCloseTime = 3;
    popUp.show();
    EXPECT_EQ(popUp.Lb_TimeMsg->text(), QStringLiteral("3") + cCountdown);
    EXPECT_EQ(popUp.Lb_TimeMsg->y() + popUp.Lb_TimeMsg->height(), popUp.pnlClient->height() - 8);
    fnSaveScreenshot(&popUp, QStringLiteral("message_popup_countdown"));
    for (const char* shown : {"3", "2", "1", "0"}) {
        EXPECT_EQ(popUp.result(), 0);
        // Calls the timer slot directly, so the test needs no real seconds.
        popUp.tmAutoCloseTimer();
        EXPECT_EQ(popUp.Lb_TimeMsg->text(), QLatin1String(shown) + cCountdown);
    }
    EXPECT_EQ(popUp.result(), QDialog::Accepted);
}

// A time of zero shows no countdown and never starts the timer, so only OK closes the popup.
TEST_F(PopUp, CountdownOfZeroIsNotShownAndWaitsForOK)
{
    TfrmMessagePopUp popUp(&FOwner);
    popUp.FAutoClose = true;
    popUp.FAutoCloseTime = 0;
    popUp.show();
    EXPECT_TRUE(popUp.Lb_TimeMsg->text().isEmpty());
    EXPECT_FALSE(popUp.tmAutoClose->isActive());
}

TEST_F(PopUp, MessagePopUpConfirmsItselfAfterItsTime)
{
    bool closed = false;
    // Armed from the event loop so the check runs once the modal popup is visible.
    QTimer::singleShot(0, [&] {
        prWhen([] { return gMessagePopUp && gMessagePopUp->isVisible(); }, [&] {
            EXPECT_EQ(gMessagePopUp->Lb_TimeMsg->text(), QStringLiteral("1") + cCountdown);
        });
    });
    // No one presses OK, so the call returning means the one-second countdown confirmed the popup;
    // the global pointer is cleared afterwards.
    fnShowMessagePopUp(&FOwner, QString(), QStringLiteral("잠시 후 닫힙니다."), true, 1, false);
    closed = true;
    EXPECT_TRUE(closed);
    EXPECT_TRUE(gMessagePopUp.isNull());
}

// Title and message are joined by a newline when both are given, and the label uses plain text so
// markup is shown literally; the dim screen appears only when asked for.
TEST_F(PopUp, MessagePopUpTextDimScreenAndHooks)
{
    struct TCase { const char* name; QString title, message, shown; bool dim; };
    const std::vector<TCase> cases{
        {"title and message", QStringLiteral("알림"), QStringLiteral("내용"), QStringLiteral("알림\n내용"), true},
        {"title only", QStringLiteral("알림"), QString(), QStringLiteral("알림"), false},
        {"message only", QString(), QStringLiteral("내용"), QStringLiteral("내용"), true},
        {"markup stays text", QString(), QStringLiteral("<b>굵게</b>"), QStringLiteral("<b>굵게</b>"), false},
    };
    for (const TCase& c : cases) {
        int begins = 0;
        // The begin hook counts calls; the test expects none, since the popup suspends the hooks
        // while it shows.
        prSetModalHooks({[&] { ++begins; }, [] {}});
        QString shown;
        bool dimmed = false;
        bool hooksCleared = false;
        prWhen([] { return gMessagePopUp && gMessagePopUp->isVisible(); }, [&] {
            shown = gMessagePopUp->lblMsg->text();
            EXPECT_EQ(gMessagePopUp->lblMsg->textFormat(), Qt::PlainText);
            dimmed = fnDimScreen() != nullptr;
            hooksCleared = !fnModalHooks().FOnModalBegin;
            prMouseClick(gMessagePopUp->btnOK);
        });
        // Auto close is off and its time is 0, so the popup waits for the OK click made in the
        // prWhen callback.
        fnShowMessagePopUp(&FOwner, c.title, c.message, false, 0, c.dim);
        EXPECT_EQ(shown, c.shown) << c.name;
        EXPECT_EQ(dimmed, c.dim) << c.name;
        EXPECT_TRUE(hooksCleared) << c.name << ": its own dim screen replaces the overlay";
        EXPECT_EQ(begins, 0) << c.name;
        EXPECT_TRUE(fnModalHooks().FOnModalBegin) << c.name << ": hooks restored";
        EXPECT_TRUE(gMessagePopUp.isNull()) << c.name;
        EXPECT_EQ(fnDimScreen(), nullptr) << c.name << ": dim screen freed";
    }
}

// fnShowOKCancelPopUp returns true only for OK; Cancel and closing by prClosePopUpScreens both
// give false, and a dim screen is shown every time.
TEST_F(PopUp, OKCancelPopUpIsTrueOnlyForOK)
{
    struct TCase { const char* name; std::function<void()> answer; bool expected; };
    const std::vector<TCase> cases{
        {"OK", [] { prMouseClick(gPopupOKCancel->btnOK2); }, true},
        {"Cancel", [] { prMouseClick(gPopupOKCancel->btnCancel); }, false},
        {"closed from outside", [this] { prClosePopUpScreens(&FOwner, nullptr, 1); }, false},
    };
    for (const TCase& c : cases) {
        bool dimmed = false;
        prWhen([] { return gPopupOKCancel && gPopupOKCancel->isVisible(); }, [&] {
            dimmed = fnDimScreen() != nullptr;
            // The OK/Cancel popup hides the single OK panel.
            EXPECT_FALSE(gPopupOKCancel->pnlOK->isVisible());
            fnSaveScreenshot(gPopupOKCancel, QStringLiteral("ok_cancel_popup"));
            fnSaveScreenshotWithPopUp(&FOwner, gPopupOKCancel, QStringLiteral("dim_screen_behind_popup"));
            c.answer();
        });
        EXPECT_EQ(fnShowOKCancelPopUp(&FOwner, QStringLiteral("주문 취소"), QStringLiteral("취소하시겠습니까?")),
                  c.expected) << c.name;
        EXPECT_TRUE(dimmed) << c.name;
        EXPECT_TRUE(gPopupOKCancel.isNull()) << c.name;
    }
}

// Nested modal windows fire the begin hook when the outer one opens and the end hook when it
// closes; the inner one adds nothing.
TEST_F(PopUp, HooksHearTheFirstModalWindowAndTheLast)
{
    std::vector<std::string> heard;
    prSetModalHooks({[&] { heard.push_back("begin"); }, [&] { heard.push_back("end"); }});
    QDialog outer(&FOwner);
    QDialog inner(&outer);
    prWhen([&] { return outer.isVisible(); }, [&] {
        // Armed inside the outer callback because the inner dialog shows inside the outer dialog's
        // modal loop.
        prWhen([&] { return inner.isVisible(); }, [&] { inner.accept(); });
        fnShowModal(&inner);
        outer.accept();
    });
    fnShowModal(&outer);
    EXPECT_EQ(heard, (std::vector<std::string>{"begin", "end"}));
}

// Unlike the message popup, a window shown over a dim screen keeps the hooks, calling each once.
// Its dim screen exists only while the dialog is open, and the call returns the dialog's result.
TEST_F(PopUp, WindowOverADimScreenKeepsTheHooks)
{
    int begins = 0;
    int ends = 0;
    prSetModalHooks({[&] { ++begins; }, [&] { ++ends; }});
    QDialog keypad(&FOwner);
    bool dimmed = false;
    prWhen([&] { return keypad.isVisible(); }, [&] {
        dimmed = fnDimScreen() != nullptr;
        keypad.accept();
    });
    EXPECT_EQ(fnShowModalOverPopUpScreen(&keypad, &FOwner), QDialog::Accepted);
    EXPECT_TRUE(dimmed);
    EXPECT_EQ(fnDimScreen(), nullptr);
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);
}

// TModalOverlay adds a dim screen over a visible window only, covering its rect as its child, and
// removes it at modal end.
TEST_F(PopUp, OverlayOnlyOverAVisibleMainWindow)
{
    QWidget hidden;
    for (QWidget* window : {static_cast<QWidget*>(&FOwner), &hidden}) {
        TModalOverlay overlay(window);
        overlay.ModalBeginOverlay();
        EXPECT_EQ(overlay.fnPopUpScreen() != nullptr, window->isVisible());
        if (overlay.fnPopUpScreen()) {
            EXPECT_EQ(overlay.fnPopUpScreen()->geometry(), window->rect());
            EXPECT_EQ(overlay.fnPopUpScreen()->parentWidget(), window);
        }
        overlay.ModalEndOverlay();
        EXPECT_EQ(overlay.fnPopUpScreen(), nullptr);
        EXPECT_EQ(window->findChild<QWidget*>(QLatin1String(cPopUpScreenName)), nullptr);
    }
}

// prClosePopUpScreens rejects every dialog popup of the owner except the kept one and its
// children, nested ones before their parents. A child widget that is not a dialog is left alone.
TEST_F(PopUp, ClosingPopUpsKeepsTheGivenOneAndClosesNestedOnesFirst)
{
    std::vector<std::string> closed;
    auto popUp = [&](QWidget* owner, const char* name) {
        auto* dialog = new QDialog(owner);
        dialog->setObjectName(QLatin1String(name));
        QObject::connect(dialog, &QDialog::rejected, [&closed, name] { closed.emplace_back(name); });
        dialog->show();
        return dialog;
    };
    QDialog* first = popUp(&FOwner, "first");
    popUp(first, "first.nested");
    QDialog* kept = popUp(&FOwner, "kept");
    popUp(kept, "kept.nested");
    auto* embedded = new QWidget(&FOwner);  // a child form, not a popup
    embedded->show();
    QWidget* screen = fnCreatePopUpScreen(&FOwner);

    prClosePopUpScreens(&FOwner, kept, 1);
    // Checked straight after the call: nothing has closed yet.
    EXPECT_TRUE(closed.empty()) << "closing is queued";
    ASSERT_TRUE(fnWaitUntil([&] { return closed.size() == 2; }));
    // Lets any close still queued run before the order is checked.
    QCoreApplication::processEvents();
    EXPECT_EQ(closed, (std::vector<std::string>{"first.nested", "first"}));
    EXPECT_TRUE(kept->isVisible());
    EXPECT_TRUE(embedded->isVisible());
    delete screen;
}

// After the owner resizes, prResizePopUpScreens refits each dim screen to the widget under it and
// recentres each popup over its owner in global coordinates.
TEST_F(PopUp, FrontAndResizeFollowThePopUpChain)
{
    QWidget* screen = fnCreatePopUpScreen(&FOwner);
    TfrmMessagePopUp popUp(&FOwner);
    popUp.show();
    QWidget* nestedScreen = fnCreatePopUpScreen(&popUp);
    TfrmMessagePopUp nested(&popUp);
    nested.show();

    FOwner.resize(800, 600);
    prResizePopUpScreens(&FOwner);
    EXPECT_EQ(screen->geometry(), FOwner.rect());
    const QPoint ownerTopLeft = FOwner.mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(popUp.pos(), QPoint((800 - popUp.width()) / 2 + ownerTopLeft.x(),
                                  (600 - popUp.height()) / 2 + ownerTopLeft.y()));
    EXPECT_EQ(nestedScreen->geometry(), popUp.rect());
    // The nested popup has the same size as its owner, so centring puts it at the same position.
    EXPECT_EQ(nested.pos(), popUp.pos());  // the same size, centred over it

    EXPECT_TRUE(fnBringPopUpScreenToFront(&FOwner));
    QWidget lonely;
    // False for a widget that has no dim screen to raise.
    EXPECT_FALSE(fnBringPopUpScreenToFront(&lonely));
    delete nestedScreen;
    delete screen;
}

// prShowRolling(true, ...) runs each start procedure once, in order. The second procedure closes
// the spinner from inside with prShowRolling(false, ...). Closing acts only on the given owner's
// spinner, and with none open it does nothing.
TEST_F(PopUp, SpinnerRunsItsStartProceduresOnceAndClosesFromOutside)
{
    QWidget other;
    other.show();
    std::vector<std::string> ran;
    QPointer<TfrmRolling> othersSpinner = new TfrmRolling(&other);
    othersSpinner->show();
    prShowRolling(false, &FOwner);  // none open: nothing happens
    prShowRolling(true, &FOwner, [&] { ran.push_back("first"); },
                  [&] {
                      ran.push_back("second");
                      // The spinner is the active modal widget here, so the screenshot is taken
                      // only if it is found.
                      QWidget* spinner = QApplication::activeModalWidget();
                      if (spinner)
                          fnSaveScreenshot(spinner, QStringLiteral("spinner"));
                      prShowRolling(false, &FOwner);
                  });
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "second"}));
    QCoreApplication::processEvents();
    EXPECT_TRUE(othersSpinner && othersSpinner->isVisible()) << "another owner's spinner stays";
    // Deleted through the QPointer's raw pointer.
    delete othersSpinner.data();
}
