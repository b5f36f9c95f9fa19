/*
 * Provides the shared test scaffolding for print tests. TPrintEnvironment points the global log,
 * app directory, port device directory and printer list at a temporary folder while a test runs,
 * then restores them, and reads back the log for assertions. TRecordingSlips and TRecordingLabels
 * stand in for the slip builders and the label output. They record each call under a mutex so the
 * worker thread and the test can share them. The slip fake can also be made to throw or refuse per
 * slip name.
 */
#include "PrintTestSupport.h"

#include <stdexcept>

#include <QDir>
#include <QFile>

#include "Agent/Common/uGlobal.h"
#include "Agent/Common/uGlobalList.h"
#include "Agent/Common/uLog.h"
#include "Agent/Order/uOrder.h"
#include "Agent/Print/uPrint.h"

TPrintEnvironment::TPrintEnvironment()
{
    // Closing the log first means no earlier logger keeps writing to an old file before the
    // directories are changed. The devices folder is created before it is set as the port device
    // directory.
    prFreeLog();
    gLogFileName.prSet(QString());
    gAppDir.prSet(FDir.fnPath());
    QDir().mkpath(fnDevices());
    gPortDeviceDir.prSet(fnDevices());
    gPortDevices.prSet({});
    gPrintWaitingTime = 1000;
    gGlobalList = std::make_unique<TGlobalList>();
    gGlobalList->SetPrinterList({});
}

TPrintEnvironment::~TPrintEnvironment()
{
    // The global list is dropped first and the device directory set back to "/dev". Closing the
    // log flushes it before the app directory is cleared.
    gGlobalList.reset();
    gPortDeviceDir.prSet(QStringLiteral("/dev"));
    gPortDevices.prSet({});
    prFreeLog();
    gAppDir.prSet(QString());
}

QString TPrintEnvironment::fnLog() const
{
    prFreeLog();  // flushes
    return fnReadFolderText(FDir.fnFile(QStringLiteral("logs")));
}

// Counts the occurrences of AText in the whole flushed log, so a line logged twice counts 2.
int TPrintEnvironment::fnLogCount(const QString& AText) const
{
    return static_cast<int>(fnLog().count(AText));
}

void TPrintEnvironment::prSetSlots(const QList<TPrinterSetting>& ASlots)
{
    gGlobalList->SetPrinterList(ASlots);
}

// Logs "name xN" plus the extra text, so a linked call with menus M1 and M2 at two copies logs
// "linked x2 M1,M2". The call is logged before raising or refusing, so failed calls are recorded
// too. Each copy adds one page of two lines: a reset command, then the name and order number. With
// ACopies 0, no pages are added but the call still returns true.
bool TRecordingSlips::fnSlip(const char* AName, const TOrder& AOrder, TPageList& APages, int32_t ACopies,
                             const QString& AExtra)
{
    {
        std::lock_guard lock(FMutex);
        FCalls.append(QStringLiteral("%1 x%2%3").arg(QString::fromLatin1(AName)).arg(ACopies).arg(AExtra));
    }
    if (FRaise.count(AName))
        throw std::runtime_error("slip failed");
    if (FRefuse.count(AName))
        return false;
    for (int32_t copy = 0; copy < ACopies; ++copy)
        APages.append({QByteArray("\x1b@", 2), QByteArray(AName) + ' ' + AOrder.FOrdNo.toLatin1() + '\n'});
    return true;
}

bool TRecordingSlips::Make_Customer_Slip(const TOrder& AOrder, TPageList& APages, int32_t ACopies, bool)
{
    return fnSlip("custom", AOrder, APages, ACopies, QString());
}

bool TRecordingSlips::Make_Shop_Slip(const TOrder& AOrder, TPageList& APages, int32_t ACopies, bool)
{
    return fnSlip("shop", AOrder, APages, ACopies, QString());
}

bool TRecordingSlips::Make_Kitchen_Order(const TOrder& AOrder, TPageList& APages, int32_t ACopies, bool)
{
    return fnSlip("kitchen", AOrder, APages, ACopies, QString());
}

// The extra text starts with a space, which separates the menu IDs from the copy count in the
// record.
bool TRecordingSlips::Make_Linked_Kitchen_Order(const TOrder& AOrder, const QList<TPrinterMenuLink>& AMenuLinkList,
                                                TPageList& APages, bool, int32_t ACopies)
{
    QStringList menus;
    for (const TPrinterMenuLink& link : AMenuLinkList)
        menus.append(link.MenuID);
    return fnSlip("linked", AOrder, APages, ACopies, u' ' + menus.join(u','));
}

bool TRecordingSlips::Make_Exchange_Voucher(const TOrder& AOrder, TPageList& APages, int32_t ACopies, bool)
{
    return fnSlip("exchange", AOrder, APages, ACopies, QString());
}

QStringList TRecordingSlips::fnCalls() const
{
    std::lock_guard lock(FMutex);
    return FCalls;
}

// Records the copy kind and order number, as in "1 O1", and always reports success.
bool TRecordingLabels::Label_Printer_Output(int32_t APrintAllCustShop, const QString&, const QString& AOrdNo,
                                            int32_t&, TEvent&)
{
    std::lock_guard lock(FMutex);
    FCalls.append(QStringLiteral("%1 %2").arg(APrintAllCustShop).arg(AOrdNo));
    return true;
}

QStringList TRecordingLabels::fnCalls() const
{
    std::lock_guard lock(FMutex);
    return FCalls;
}
