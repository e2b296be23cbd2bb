/*
 * Implements the exception base class, the report error factories and the operating-system error
 * helpers. A message is held both as a QString and as UTF-8, and the two are set together. Class
 * tests by name climb from the thrown class towards the base through the InheritsFrom overrides
 * that the header's macro generates. An errno value passes through SysErrorMessage on its way into
 * an EOSError, which keeps the number beside the text.
 */
#include "rtl/Exceptions.h"

#include <cerrno>
#include <cstring>

namespace rtl {

// The UTF-8 copy is made here because what() returns a bare pointer, which needs storage that
// lives as long as the exception.
Exception::Exception(const QString& message) : m_message(message), m_utf8(message.toUtf8()) {}

Exception::Exception(const QString& format, const VariantList& args)
    : Exception(Format(format, args)) {}

// Out of line so the class's vtable and type information live in vrtl only.
Exception::~Exception() = default;

// A class declared with RTL_DECLARE_EXCEPTION needs its line in this list; without it the
// destructor has no definition and code using the class fails to link.
RTL_DEFINE_EXCEPTION(EAbort);
RTL_DEFINE_EXCEPTION(EConvertError);
RTL_DEFINE_EXCEPTION(EVariantError);
RTL_DEFINE_EXCEPTION(EVariantTypeCastError);
RTL_DEFINE_EXCEPTION(EVariantOverflowError);
RTL_DEFINE_EXCEPTION(EVariantBadIndexError);
RTL_DEFINE_EXCEPTION(EDatabaseError);
RTL_DEFINE_EXCEPTION(EOutOfMemory);
RTL_DEFINE_EXCEPTION(EOutOfResources);
RTL_DEFINE_EXCEPTION(EListError);
RTL_DEFINE_EXCEPTION(EStringListError);
RTL_DEFINE_EXCEPTION(EInvalidCast);
RTL_DEFINE_EXCEPTION(EInvalidOperation);
RTL_DEFINE_EXCEPTION(EInvalidArgument);
RTL_DEFINE_EXCEPTION(EInOutError);
RTL_DEFINE_EXCEPTION(EFileStreamError);
RTL_DEFINE_EXCEPTION(EResNotFound);
RTL_DEFINE_EXCEPTION(ERegistryException);
RTL_DEFINE_EXCEPTION(EIntError);
RTL_DEFINE_EXCEPTION(EDivByZero);
RTL_DEFINE_EXCEPTION(ERangeError);
RTL_DEFINE_EXCEPTION(EIntOverflow);
RTL_DEFINE_EXCEPTION(EMathError);
RTL_DEFINE_EXCEPTION(EZeroDivide);
RTL_DEFINE_EXCEPTION(EOverflow);
RTL_DEFINE_EXCEPTION(EInvalidOp);

QString LineFaultText(const QString& fileName, int line, const QString& reason) {
    return QStringLiteral("%1, línea %2: %3").arg(fileName).arg(line).arg(reason);
}

EReportError::~EReportError() = default;

EReportError EReportError::AtLine(const QString& fileName, int line, const QString& reason,
                                  int position) {
    EReportError error(LineFaultText(fileName, line, reason));
    error.m_fileName = fileName;
    error.m_line = line;
    error.m_position = position;
    error.m_reason = reason;
    return error;
}

// File name and line keep their defaults, so Line() answers 0 and the message is taken as given,
// without a place added.
EReportError EReportError::AtPosition(const QString& message, int position, const QString& reason) {
    EReportError error(message);
    error.m_position = position;
    error.m_reason = reason;
    return error;
}

EOSError::~EOSError() = default;

// Both forms must change together. A pointer obtained earlier from what() must not be used after
// this call.
void Exception::SetMessage(const QString& message) {
    m_message = message;
    m_utf8 = message.toUtf8();
}

// End of the chain: an EFileStreamError tries its own name, then EInOutError, then this one, and
// an unknown name ends as false.
bool Exception::InheritsFrom(const char* className) const {
    return sameName(className, "Exception");
}

bool Exception::sameName(const char* a, const char* b) {
    // The platform compares class names without regard to case.
    return a && b && qstricmp(a, b) == 0;
}

// The exception does carry a text, so a handler that wants to stay silent has to recognise the
// class, not an empty message.
void Abort() {
    throw EAbort(QStringLiteral("Operación cancelada"));
}

QString SysErrorMessage(int errorCode) {
    switch (errorCode) {
    case ENOENT:
        return QStringLiteral("El sistema no encuentra el archivo especificado");
    case EACCES:
    case EPERM:
        return QStringLiteral("Acceso denegado");
    case ENOTDIR:
        return QStringLiteral("El sistema no encuentra la ruta especificada");
    case ENOSPC:
        return QStringLiteral("No hay espacio suficiente en el disco");
    case ENOMEM:
        return QStringLiteral("No hay memoria suficiente para completar esta operación");
    case EEXIST:
        return QStringLiteral("El archivo ya existe");
    case EROFS:
        return QStringLiteral("El medio está protegido contra escritura");
    default:
        return QString::fromLocal8Bit(std::strerror(errorCode));
    }
}

void RaiseLastOSError() {
    // errno is read before any message is built, since later library calls may change it.
    RaiseLastOSError(errno);
}

void RaiseLastOSError(int errorCode) {
    // Code 0 means no recorded failure, yet the function must still throw because it is declared
    // noreturn.
    if (errorCode == 0)
        throw EOSError(QStringLiteral("Error del sistema operativo desconocido"), 0);
    throw EOSError(QStringLiteral("Error del sistema. Código: %1.\n%2")
                       .arg(errorCode)
                       .arg(SysErrorMessage(errorCode)),
                   errorCode);
}

} // namespace rtl
