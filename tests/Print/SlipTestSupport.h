#pragma once

#include <memory>

#include <QByteArray>
#include <QList>
#include <QString>

#include "Agent/Print/uPrintOutputs.h"

class TOrder;

// A reference order of the simulator's fixtures, read by the grouped
// order-detail parser as the print job reads it.
std::unique_ptr<TOrder> fnReferenceOrder(const QString& AOrdNo);

// Every entry of every page, in order.
QByteArray fnPageBytes(const TPageList& APages);

// The bytes of each page, in order.
QList<QByteArray> fnPageList(const TPageList& APages);

// A golden's bytes cut into pages: each page ends with the paper cut, so a
// golden of several copies or vouchers is read page by page.
QList<QByteArray> fnSplitPages(const QByteArray& ABytes);

// tests/Print/golden/<name>.hex as bytes; empty when missing or unreadable.
QByteArray fnGoldenBytes(const QString& AName);

// Lines of the two renderings that differ, numbered; empty when equal.
QString fnRenderingDiff(const QString& AExpected, const QString& AActual);
