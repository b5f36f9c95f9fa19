/*
 * Sends a page of raw bytes to a CUPS queue as one print job, and lists the server's destination
 * names. fnWriteCupsRaw opens its own connection to the configured server and checks that the
 * queue exists. It then creates a job, streams each line of the page as raw document data and
 * finishes it. Any failure after the job exists goes through fnCancel, which cancels the job over
 * the same connection. THttp closes that connection on every return path.
 */
#include "Platform/Ports.h"

#include <memory>

#include <cups/cups.h>

namespace {

// Every call of one job goes over one connection to the server.
constexpr int cConnectTimeoutMs = 5000;

struct THttpClose
{
    void operator()(http_t* http) const { httpClose(http); }
};
using THttp = std::unique_ptr<http_t, THttpClose>;

QString fnLastCupsError()
{
    return QString::fromUtf8(cupsLastErrorString());
}

// A job that could not be completed is taken off the queue again, so the
// printer never gets half a page later.
TPortResult fnCancel(http_t* http, const QByteArray& queue, int jobId)
{
    // The error text is read before the cancel request, which would otherwise replace the last
    // CUPS error with its own outcome.
    const QString detail = fnLastCupsError();
    cupsCancelJob2(http, queue.constData(), jobId, 0);
    return TPortResult{pfFailed, detail};
}

}  // namespace

TPortResult fnWriteCupsRaw(const QString& queue, const QString& title, const TPortPage& page)
{
    const QByteArray name = queue.toUtf8();
    const QByteArray jobTitle = title.toUtf8();
    const THttp http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                  cConnectTimeoutMs, nullptr));
    if (!http)
        return TPortResult{pfFailed, QStringLiteral("%1: %2").arg(QString::fromUtf8(cupsServer()), fnLastCupsError())};
    cups_dest_t* dest = cupsGetNamedDest(http.get(), name.constData(), nullptr);
    if (!dest)
        return TPortResult{pfNoDevice, fnLastCupsError()};
    // The destination is looked up only to tell a missing queue (pfNoDevice) from other failures,
    // so it is freed at once.
    cupsFreeDests(1, dest);

    const int jobId = cupsCreateJob(http.get(), name.constData(), jobTitle.constData(), 0, nullptr);
    if (jobId <= 0)
        return TPortResult{pfFailed, fnLastCupsError()};
    if (cupsStartDocument(http.get(), name.constData(), jobId, jobTitle.constData(), CUPS_FORMAT_RAW, 1)
        != HTTP_STATUS_CONTINUE)
        return fnCancel(http.get(), name, jobId);
    for (const QByteArray& line : page) {
        if (cupsWriteRequestData(http.get(), line.constData(), static_cast<size_t>(line.size()))
            != HTTP_STATUS_CONTINUE) {
            // The open document request is closed first, so the cancel request can go over the
            // same connection.
            cupsFinishDocument(http.get(), name.constData());
            return fnCancel(http.get(), name, jobId);
        }
    }
    // Statuses up to IPP_STATUS_OK_EVENTS_COMPLETE are the successful ones; anything above counts
    // as a failed job.
    if (cupsFinishDocument(http.get(), name.constData()) > IPP_STATUS_OK_EVENTS_COMPLETE)
        return fnCancel(http.get(), name, jobId);
    return {};
}

QStringList fnCupsDestinations()
{
    const THttp http(httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1,
                                  cConnectTimeoutMs, nullptr));
    // No connection gives the same empty list as a server with no destinations.
    if (!http)
        return {};
    cups_dest_t* dests = nullptr;
    const int count = cupsGetDests2(http.get(), &dests);
    QStringList names;
    for (int index = 0; index < count; ++index)
        names.append(QString::fromUtf8(dests[index].name));
    cupsFreeDests(count, dests);
    names.sort();
    return names;
}
