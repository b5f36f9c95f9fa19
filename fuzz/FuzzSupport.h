#pragma once

#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QString>

// The input as bytes, without a copy.
QByteArray fnFuzzBytes(const uint8_t* data, size_t size);
// The input read as UTF-8, as the service's replies are.
QString fnFuzzText(const uint8_t* data, size_t size);
// A folder of the fuzzer's own that lives as long as the process; the
// home of its lock folder too.
QString fnFuzzFolder();
