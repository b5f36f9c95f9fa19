#include "FuzzSupport.h"

#include <memory>

#include <QTemporaryDir>

QByteArray fnFuzzBytes(const uint8_t* data, size_t size)
{
    return QByteArray::fromRawData(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

QString fnFuzzText(const uint8_t* data, size_t size)
{
    return QString::fromUtf8(fnFuzzBytes(data, size));
}

QString fnFuzzFolder()
{
    static const auto folder = std::make_unique<QTemporaryDir>();
    return folder->path();
}
