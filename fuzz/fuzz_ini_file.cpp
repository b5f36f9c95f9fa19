// An INI file of the Windows installation, read from a file and from bytes,
// then walked section by section.

#include <QFile>

#include "Platform/IniFile.h"
#include "fuzz/FuzzSupport.h"

namespace {

void prWalk(const TIniFile& file)
{
    for (const QString& section : file.fnSections())
        for (const auto& [key, value] : file.fnSectionValues(section)) {
            file.fnReadInteger(section, key, 0);
            file.fnReadBool(section, key, false);
            file.fnReadString(section, key, value);
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fnFuzzBytes(data, size);
    prWalk(TIniFile::fnFromBytes(bytes));
    const QString path = fnFuzzFolder() + QStringLiteral("/fuzz.ini");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size()) {
        file.close();
        if (const std::optional<TIniFile> loaded = TIniFile::fnLoad(path))
            prWalk(*loaded);
    }
    return 0;
}
