#pragma once

#include <memory>

#include <QString>
#include <gtest/gtest.h>

#include "Agent/Common/uMealTicket.h"
#include "Agent/MealTicket/uMealTicketDBServices.h"
#include "tests/support/ClockFake.h"
#include "tests/support/TestSupport.h"

// The services with the sync thread's part left out.
class TDBServicesUnderTest final : public TMealTicketDBServices
{
public:
    void StartSendNotProcMealTicketThread(THandle) override {}
    using TMealTicketDBServices::prWaitCancelThreads;
};

// The local database started as after a login, in the test's own program
// folder, with a fake clock at 2025-06-14 12:00:00 and a short busy wait.
class MealTicketDBTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    QString fnDatabase() const;
    // Every line the log files of the program folder hold.
    QString fnLog() const;
    // The first column of the first row, read on a connection of its own.
    QString fnScalar(const QString& sql) const;
    // A used ticket of the business as a scan makes it.
    TMealTicket fnUsedTicket(const QString& number, const QString& useTime = QStringLiteral("12:00:00")) const;
    // An unused ticket as the service sends it.
    TMealTicket fnDownloadedTicket(const QString& number) const;

    TTestDir FDir;
    TFakeClock FClock{QDateTime(QDate(2025, 6, 14), QTime(12, 0, 0)), 100000};
    std::unique_ptr<TDBServicesUnderTest> FServices;
};
