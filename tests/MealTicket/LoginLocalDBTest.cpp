/*
 * Checks that a meal-ticket shop's login, run through the real sequence and database services,
 * leaves the local database file in place and sound. The fake account's meal_tckt_sell_yn flag and
 * the amMTC mode are both set before the login runs.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "Agent/MealTicket/uMealTicketDBServices.h"
#include "Agent/MealTicket/uSQLite.h"
#include "tests/Server/LoginFixture.h"

namespace {

using LoginLocalDBTest = TLoginFixture;

// The program's own services behind the login: a meal-ticket shop's
// sign-in leaves the local database ready.
TEST_F(LoginLocalDBTest, MealTicketShopsSignInCreatesTheLocalDatabase)
{
    FLink.FSimulator.fnAccount().prSet(QJsonObject{{QStringLiteral("meal_tckt_sell_yn"), QStringLiteral("1")}});
    gApplicationMode = amMTC;
    auto services = std::make_shared<TMealTicketDBServices>();
    FView.prType(bfBizNo, QStringLiteral("1234567890"), QStringLiteral("123456"));
    // The callback passed to the sequence ignores its bool argument.
    TLoginSequence sequence(FView, {FUpdate, services, [](bool) {}});
    // The popup texts are printed only when the login fails.
    ASSERT_TRUE(sequence.LoginProcess(false)) << fnPopupTexts().toStdString();
    EXPECT_EQ(gApplicationMode, amMTC);
    EXPECT_TRUE(QFile::exists(FLink.FLink.FDir.fnFile(QStringLiteral("QXMTChecker.db3_1"))));
    EXPECT_FALSE(services->SQLite_Malformed()) << fnLog().toStdString();
    // The services are released before prFreeMealTicketDB, the same order
    // MealTicketDBTest::TearDown keeps.
    services.reset();
    prFreeMealTicketDB();
}

}  // namespace
