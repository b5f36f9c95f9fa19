#include <gtest/gtest.h>

#include <QLabel>

#include "Agent/Common/uGlobal.h"
#include "Agent/Main/tabs/uOnFinish.h"
#include "Agent/Main/window/uMainWindowTabs.h"
#include "Agent/Main/window/uQXAgentMain.h"

namespace {

// The finished tab as the program registers it: the main window hands it
// the tab label, which shows the finished and cancelled count.
TEST(MainWindowTabs, FinishedTabWritesItsCountOnItsTabLabel)
{
    gApplicationMode = amPCA;
    gRunModeRelogin = false;
    gRunModeRerun = false;
    TMainWindowContext context;
    context.FLogout = [] { return true; };
    context.FNetworkAlive = [] { return true; };
    context.FTabForms[tkOnFinish] = fnCreateOnFinishTab;
    auto window = std::make_unique<TfrmQXAgentMain>(std::move(context));
    window->show();
    window->FormShow();
    TTabForm* tab = window->fnTabForm(tkOnFinish);
    ASSERT_TRUE(tab);
    EXPECT_TRUE(qobject_cast<TfrmOnFinish*>(tab->fnForm()));
    QLabel* label = window->findChild<QWidget*>(QStringLiteral("pnlOnFinish"))->findChild<QLabel*>();
    ASSERT_TRUE(label);
    EXPECT_TRUE(label->text().contains(QStringLiteral(">0</FONT>")));
    EXPECT_TRUE(label->text().contains(QStringLiteral("완료")));
    // Closed as a restart does: no question, no logout.
    gRunModeRelogin = true;
    window.reset();
    gRunModeRelogin = false;
}

} // namespace
