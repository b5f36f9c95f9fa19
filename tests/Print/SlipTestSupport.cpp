/*
 * Helpers for the slip tests: loading a reference order, flattening pages to bytes, cutting golden
 * bytes into pages, reading goldens and diffing two renderings. fnReferenceOrder sends the
 * order-detail request through the simulator's order book and feeds the reply to the same parser
 * that the print job uses.
 */
#include "tests/Print/SlipTestSupport.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include "Agent/Order/uOrder.h"
#include "Agent/Order/uOrderDetail.h"
#include "tools/escpos/uEscPosText.h"
#include "tools/simulator/uSimOrderBook.h"

// Any failure along the way gives nullptr: fixtures that do not load, an unknown order, no reply
// or a failed parse.
std::unique_ptr<TOrder> fnReferenceOrder(const QString& AOrdNo)
{
    TSimOrderBook book;
    QString error;
    if (!book.fnLoadFixtures(QStringLiteral(QX_SOURCE_DIR "/tools/simulator/fixtures"), error))
        return nullptr;
    const std::optional<QJsonObject> stored = book.fnOrder(AOrdNo);
    if (!stored)
        return nullptr;
    // The shop number stored with the order feeds both the request body and the new TOrder.
    const QString shop = stored->value(QStringLiteral("baseInfo")).toObject().value(QStringLiteral("patsto_no")).toString();
    TSimRequest request;
    request.FMethod = QStringLiteral("POST");
    // The path, header service code and body with order and shop numbers make the special-store
    // order-detail call that the book answers.
    request.FPath = QStringLiteral("/o2o/shop/pu/requestOrderDetailForSpclSto");
    request.FJson = QJsonDocument(QJsonObject{
        {QStringLiteral("dataHeader"),
         QJsonObject{{QStringLiteral("QXVType"), QStringLiteral("1")}, {QStringLiteral("serviceCode"), QStringLiteral("PU02")}}},
        {QStringLiteral("dataBody"),
         QJsonObject{{QStringLiteral("ord_no"), AOrdNo}, {QStringLiteral("patsto_no"), shop}}}});
    const std::optional<TSimReply> reply = book.fnAnswer(request);
    if (!reply)
        return nullptr;
    auto order = std::make_unique<TOrder>();
    // The shop and order numbers are set before parsing, so the order carries them even when the
    // reply omits them.
    order->FPatstoNo = shop;
    order->FOrdNo = AOrdNo;
    if (!fnParsingJSONAndInsertDataDetailSpclSto(*order, QString::fromUtf8(reply->FBody)))
        return nullptr;
    return order;
}

QByteArray fnPageBytes(const TPageList& APages)
{
    QByteArray bytes;
    for (const TPortPage& page : APages)
        for (const QByteArray& entry : page)
            bytes += entry;
    return bytes;
}

QList<QByteArray> fnPageList(const TPageList& APages)
{
    QList<QByteArray> pages;
    for (const TPortPage& page : APages)
        pages.append(fnPageBytes({page}));
    return pages;
}

QList<QByteArray> fnSplitPages(const QByteArray& ABytes)
{
    static const QByteArray cut = QByteArrayLiteral("\x1b\x69");
    QList<QByteArray> pages;
    for (qsizetype start = 0; start < ABytes.size();) {
        const qsizetype at = ABytes.indexOf(cut, start);
        // Each page keeps its own cut bytes, trailing bytes without a cut become a last page, and
        // empty input gives no pages. For example, "A<cut>B" gives "A<cut>" and "B".
        const qsizetype end = at < 0 ? ABytes.size() : at + cut.size();
        pages.append(ABytes.mid(start, end - start));
        start = end;
    }
    return pages;
}

QByteArray fnGoldenBytes(const QString& AName)
{
    QFile file(QStringLiteral(QX_SOURCE_DIR "/tests/Print/golden/") + AName + QStringLiteral(".hex"));
    QByteArray bytes;
    // A missing file and bad hex both give an empty array, so a failed read compares as an empty
    // golden.
    if (!file.open(QIODevice::ReadOnly) || !fnHexToBytes(file.readAll(), bytes))
        return {};
    return bytes;
}

QString fnRenderingDiff(const QString& AExpected, const QString& AActual)
{
    const QStringList expected = AExpected.split(u'\n');
    const QStringList actual = AActual.split(u'\n');
    QString diff;
    for (qsizetype line = 0; line < std::max(expected.size(), actual.size()); ++line) {
        const QString want = expected.value(line);
        const QString got = actual.value(line);
        if (line < expected.size() && line < actual.size() && want == got)
            continue;
        diff += QStringLiteral("%1\n  - %2\n  + %3\n").arg(line + 1).arg(line < expected.size() ? want : QStringLiteral("(none)"),
                                                            line < actual.size() ? got : QStringLiteral("(none)"));
    }
    return diff;
}
