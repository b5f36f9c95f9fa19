#pragma once

#include <memory>

#include <QByteArray>
#include <QString>

#include "Agent/Print/uPrintOutputs.h"

class TOrder;

// A reference order of the simulator's fixtures, read by the grouped
// order-detail parser as the print job reads it.
std::unique_ptr<TOrder> fnReferenceOrder(const QString& AOrdNo);

// Every entry of every page, in order.
QByteArray fnPageBytes(const TPageList& APages);

// Lines of the two renderings that differ, numbered; empty when equal.
QString fnRenderingDiff(const QString& AExpected, const QString& AActual);
