#pragma once

#include <chrono>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uLog.h"
#include "Agent/Common/uMessages.h"
#include "Agent/MealTicket/uMealTicketDBServices.h"
#include "Agent/MealTicket/uSQLite.h"
#include "Agent/MealTicket/uSQLiteRecovery.h"
#include "Agent/MealTicket/uScanBarcodeProcessThread.h"
#include "tests/Server/SimulatorFixture.h"
#include "tests/support/ClockFake.h"
#include "tools/simulator/uSimMealTicketBook.h"

// A window stand-in that keeps the scan results posted to it.
class TScanResultSink final : public QObject
{
public:
    TScanResultSink()
        : FReceiver(this)
    {
    }

    THandle fnHandle() const { return FReceiver.fnHandle(); }

    bool event(QEvent* event) override
    {
        if (event->type() != static_cast<QEvent::Type>(WM_BARCODESCANRESULT))
            return QObject::event(event);
        if (TScanResult* result = static_cast<TMessageEvent*>(event)->fnPayload<TScanResult>())
            FResults.push_back(std::move(*result));
        return true;
    }

    std::vector<TScanResult> FResults;

private:
    TMessageReceiver FReceiver;
};

// The meal-ticket road over loopback: the local database of a meal-ticket
// shop (business 1234567890, shop P0001, menu M01) in the test's own
// folder, the service simulator with its ticket book, a fake clock at
// 2025-06-14 12:00:00 and a window that receives the scan results. Members
// are public so that table rows can arrange a case.
class MealTicketRoadTest : public ::testing::Test
{
public:
    static inline const QString cCertificationPath = QStringLiteral("/api/cftra/requestCafeteriaTicketCertification");
    static inline const QString cListPath = QStringLiteral("/api/cftra/requestCafeteriaTicketList");
    static inline const QString cDeviceUuid = QStringLiteral("QXV000000001");

    void SetUp() override
    {
        QString error;
        ASSERT_TRUE(FLink.fnStart(QString(), error)) << error.toStdString();
        gHttpReadTimeout = 30000;
        gBizRegNo.prSet(QStringLiteral("12345678900000"));
        gDeviceUUID.prSet(cDeviceUuid);
        gApplicationMode = amMTC;
        gMealTicketSellYN = true;
        gShopMealSpclStoYN = false;
        gPatstoList.prSet({{QStringLiteral("P0001"), QStringLiteral("포카니 본점")}});
        gGlobalList = std::make_unique<TGlobalList>();
        prSetMenu(QString(), QString(), QString());
        prSetMealTicketBusyTimeout(200);
        FServices = std::make_shared<TMealTicketDBServices>();
        FServices->CreateLocalDB();
        ASSERT_FALSE(FServices->SQLite_Malformed()) << fnLog().toStdString();
    }

    void TearDown() override
    {
        FThreads.clear();
        FServices.reset();
        prFreeMealTicketDB();
        prSetMealTicketBusyTimeout(5000);
        gApplicationMode = amPCA;
        gMealTicketSellYN = false;
        gBizRegNo.prSet(QString());
        gDeviceUUID.prSet(QString());
        gPatstoList.prSet({});
        gGlobalList.reset();
    }

    // The one meal-ticket menu of the shop.
    void prSetMenu(const QString& deviceUuid, const QString& start, const QString& end)
    {
        TMealTicketMenu menu;
        menu.BizRegNo = QStringLiteral("1234567890");
        menu.PatstoNo = QStringLiteral("P0001");
        menu.MenuId = QStringLiteral("M01");
        menu.MenuNm = QStringLiteral("점심 식권");
        menu.StoMenuUnitPrc = 6500;
        menu.DeviceUUID = deviceUuid;
        menu.UseYn = true;
        menu.MealTcktUseStaTm = start;
        menu.MealTcktUseEndTm = end;
        gGlobalList->SetMealTicketMenuList({menu});
    }

    TSimMealTicketBook& fnBook() { return FLink.FSimulator.fnMealTicketBook(); }

    // Adds the ticket to the service's book; its QR text ("qr" or "esg_qr").
    QString fnTicketQr(const QString& number, bool used = false, const char* kind = "qr")
    {
        QJsonArray codes;
        QString error;
        EXPECT_TRUE(fnBook().fnAddTickets(
            QJsonObject{{QStringLiteral("meal_tckt_no"), number}, {QStringLiteral("used"), used}}, codes, error))
            << error.toStdString();
        return codes.first().toObject().value(QLatin1String(kind)).toString();
    }

    // The book's record of the ticket: uses, certifications, zero-leftover scans.
    QJsonObject fnBookTicket(const QString& number)
    {
        for (const QJsonValue& ticket : fnBook().fnTickets())
            if (ticket.toObject().value(QStringLiteral("meal_tckt_no")).toString() == number)
                return ticket.toObject();
        return QJsonObject();
    }

    // A scanner's validation thread on the local database, or on the link.
    TScanBarcodeProcessThread& fnThread(size_t index = 0,
                                        const TScanBarcodeProcessLink& link = TScanBarcodeProcessLink::fnLocalDB({}))
    {
        while (FThreads.size() <= index) {
            auto thread = std::make_unique<TScanBarcodeProcessThread>(link, 1);
            thread->prSetScannerID(static_cast<int32_t>(FThreads.size()) + 7);
            thread->prResume();
            FThreads.push_back(std::move(thread));
        }
        return *FThreads[index];
    }

    // Hands the text to the thread and waits for its one result.
    TScanResult fnScan(const QString& text, size_t thread = 0)
    {
        const size_t before = FSink.FResults.size();
        auto data = std::make_unique<TBarcodeScanData>();
        data->PatStoNo = QStringLiteral("P0001");
        data->Barcode = text;
        EXPECT_TRUE(fnThread(thread).fnPostRequest(FSink.fnHandle(), std::move(data)));
        EXPECT_TRUE(fnWaitUntil([&] { return FSink.FResults.size() > before; }, std::chrono::seconds(60)));
        if (FSink.FResults.size() <= before)
            return TScanResult();
        return std::move(FSink.FResults.back());
    }

    // The first column of the first row, read on a connection of its own.
    QString fnScalar(const QString& sql) const
    {
        TSqliteConnection connection;
        QString value;
        if (TSQLiteRecovery::OpenDirect(FLink.FLink.FDir.fnFile(QStringLiteral("QXMTChecker.db3_1")), false,
                                        connection))
            QueryScalar(connection, sql, value);
        return value;
    }

    QString fnLog() const
    {
        prFreeLog();
        return fnReadFolderText(FLink.FLink.FDir.fnFile(QStringLiteral("logs")));
    }

    TFakeClock FClock{QDateTime(QDate(2025, 6, 14), QTime(12, 0, 0)), 100000};
    TSimulatorLink FLink;
    TScanResultSink FSink;
    std::shared_ptr<TMealTicketDBServices> FServices;
    std::vector<std::unique_ptr<TScanBarcodeProcessThread>> FThreads;
};
