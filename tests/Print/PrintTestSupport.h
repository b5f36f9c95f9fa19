#pragma once

#include <atomic>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include "Agent/Print/uPrintOutputs.h"
#include "tests/support/TestSupport.h"

// A log folder and a device folder of the test's own, the print wait, and an
// empty settings store; everything is put back afterwards.
class TPrintEnvironment
{
public:
    TPrintEnvironment();
    ~TPrintEnvironment();
    TPrintEnvironment(const TPrintEnvironment&) = delete;
    TPrintEnvironment& operator=(const TPrintEnvironment&) = delete;

    QString fnLog() const;
    int fnLogCount(const QString& AText) const;
    QString fnDevices() const { return FDir.fnPath() + QStringLiteral("dev"); }
    void prSetSlots(const QList<TPrinterSetting>& ASlots);

    TTestDir FDir;
};

// Lays out one page per copy whose single line names the slip and the order
// ("custom O1\n"), and records each call ("custom x2").
class TRecordingSlips final : public TReceiptSlipBuilder
{
public:
    bool Make_Customer_Slip(const TOrder& AOrder, TPageList& APages, int32_t ACopies, bool AReissue) override;
    bool Make_Shop_Slip(const TOrder& AOrder, TPageList& APages, int32_t ACopies, bool AReissue) override;
    bool Make_Kitchen_Order(const TOrder& AOrder, TPageList& APages, int32_t ACopies, bool AReissue) override;
    bool Make_Linked_Kitchen_Order(const TOrder& AOrder, const QList<TPrinterMenuLink>& AMenuLinkList,
                                   TPageList& APages, bool AReissue, int32_t ACopies) override;
    bool Make_Exchange_Voucher(const TOrder& AOrder, TPageList& APages, int32_t ACopies, bool AReissue) override;

    QStringList fnCalls() const;
    // Slips that fail ("exchange" refuses as the voucher builder refuses
    // delivery orders); a slip named in FRaise throws.
    std::set<std::string> FRefuse;
    std::set<std::string> FRaise;

private:
    bool fnSlip(const char* AName, const TOrder& AOrder, TPageList& APages, int32_t ACopies, const QString& AExtra);

    mutable std::mutex FMutex;
    QStringList FCalls;
};

// Records the label jobs run.
class TRecordingLabels final : public TLabelOutput
{
public:
    bool Label_Printer_Output(int32_t APrintAllCustShop, const QString& APatstoNo, const QString& AOrdNo,
                              int32_t& AWaitingTime, TEvent& AStopEvent) override;
    QStringList fnCalls() const;

private:
    mutable std::mutex FMutex;
    QStringList FCalls;
};
