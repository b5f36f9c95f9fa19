/*
 * Reads the exception currently being handled through the C++ ABI. Its type name is demangled when
 * possible, and its message is obtained by rethrowing it.
 */
#include "uExceptionText.h"

#include <cstdlib>
#include <cxxabi.h>
#include <exception>
#include <typeinfo>

QString fnCurrentExceptionClassName()
{
    const std::type_info* type = abi::__cxa_current_exception_type();
    if (!type)
        return QStringLiteral("unknown");
    int status = 0;
    char* demangled = abi::__cxa_demangle(type->name(), nullptr, nullptr, &status);
    // Falls back to the mangled name when demangling fails; std::free accepts the null that
    // failure leaves.
    const QString name = QString::fromLatin1(status == 0 && demangled ? demangled : type->name());
    std::free(demangled);
    return name;
}

QString fnCurrentExceptionMessage()
{
    try {
        throw;
    } catch (const std::exception& error) {
        return QString::fromLocal8Bit(error.what());
    } catch (...) {
        return QString();
    }
}
