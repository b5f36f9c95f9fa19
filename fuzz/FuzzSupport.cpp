#include "FuzzSupport.h"

#include <memory>

#include <QTemporaryDir>

#include "Platform/RuntimeFolder.h"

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
    // The lock files of what the fuzzer writes lie there too, never in the
    // account's own lock folder.
    static const auto folder = [] {
        auto made = std::make_unique<QTemporaryDir>();
        prSetRuntimeHome(made->path());
        return made;
    }();
    return folder->path();
}
