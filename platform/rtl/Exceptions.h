#pragma once
// The platform's exception classes. Every failure of the module is one of
// these, carrying a Spanish message; the host's error library reads an
// exception through ClassName() and Message(), so both are virtual-safe
// across shared libraries.

#include "rtl/SysUtils.h"

#include <QByteArray>
#include <QString>
#include <exception>

namespace rtl {

class Exception : public std::exception {
public:
    explicit Exception(const QString& message = {});
    Exception(const QString& format, const VariantList& args);
    ~Exception() override;

    QString Message() const { return m_message; }
    void SetMessage(const QString& message);
    int HelpContext() const { return m_helpContext; }
    void SetHelpContext(int context) { m_helpContext = context; }

    // Class name as the platform spells it ("EConvertError").
    virtual const char* ClassName() const { return "Exception"; }
    // True when this object's class is className or derives from it.
    virtual bool InheritsFrom(const char* className) const;

    // UTF-8 form of the message.
    const char* what() const noexcept override { return m_utf8.constData(); }

protected:
    static bool sameName(const char* a, const char* b);

private:
    QString m_message;
    QByteArray m_utf8;
    int m_helpContext = 0;
};

// Declares an exception class with the platform's name and parent. Pair it
// with RTL_DEFINE_EXCEPTION(Name) in one .cpp file: the out-of-line destructor
// anchors the class's vtable and type information in that library, so a
// catch in another library (the host, the module) sees the same class.
#define RTL_DECLARE_EXCEPTION(Name, Parent)                                                        \
    class Name : public Parent {                                                                   \
    public:                                                                                        \
        using Parent::Parent;                                                                      \
        ~Name() override;                                                                          \
        const char* ClassName() const override { return #Name; }                                   \
        bool InheritsFrom(const char* className) const override {                                  \
            return sameName(className, #Name) || Parent::InheritsFrom(className);                  \
        }                                                                                          \
    }

#define RTL_DEFINE_EXCEPTION(Name) Name::~Name() = default

RTL_DECLARE_EXCEPTION(EAbort, Exception);
RTL_DECLARE_EXCEPTION(EConvertError, Exception);
RTL_DECLARE_EXCEPTION(EVariantError, Exception);
RTL_DECLARE_EXCEPTION(EVariantTypeCastError, EVariantError);
RTL_DECLARE_EXCEPTION(EVariantOverflowError, EVariantError);
RTL_DECLARE_EXCEPTION(EVariantBadIndexError, EVariantError);
RTL_DECLARE_EXCEPTION(EDatabaseError, Exception);
RTL_DECLARE_EXCEPTION(EOutOfMemory, Exception);
RTL_DECLARE_EXCEPTION(EOutOfResources, EOutOfMemory);
RTL_DECLARE_EXCEPTION(EListError, Exception);
RTL_DECLARE_EXCEPTION(EStringListError, EListError);
RTL_DECLARE_EXCEPTION(EInvalidCast, Exception);
RTL_DECLARE_EXCEPTION(EInvalidOperation, Exception);
RTL_DECLARE_EXCEPTION(EInvalidArgument, Exception);
RTL_DECLARE_EXCEPTION(EInOutError, Exception);
RTL_DECLARE_EXCEPTION(EFileStreamError, EInOutError);
RTL_DECLARE_EXCEPTION(EResNotFound, Exception);
RTL_DECLARE_EXCEPTION(ERegistryException, Exception);
RTL_DECLARE_EXCEPTION(EIntError, Exception);
RTL_DECLARE_EXCEPTION(EDivByZero, EIntError);
RTL_DECLARE_EXCEPTION(ERangeError, EIntError);
RTL_DECLARE_EXCEPTION(EIntOverflow, EIntError);
RTL_DECLARE_EXCEPTION(EMathError, Exception);
RTL_DECLARE_EXCEPTION(EZeroDivide, EMathError);
RTL_DECLARE_EXCEPTION(EOverflow, EMathError);
RTL_DECLARE_EXCEPTION(EInvalidOp, EMathError);

// Operating-system failure with its error number (errno on this system).
class EOSError : public Exception {
public:
    using Exception::Exception;
    EOSError(const QString& message, int errorCode) : Exception(message), m_errorCode(errorCode) {}
    ~EOSError() override;
    const char* ClassName() const override { return "EOSError"; }
    bool InheritsFrom(const char* className) const override {
        return sameName(className, "EOSError") || Exception::InheritsFrom(className);
    }
    int ErrorCode() const { return m_errorCode; }

private:
    int m_errorCode = 0;
};

// A failure of a report layout: a bad expression, script or stored layout, an
// unknown object, an output that cannot be written. Message() is the Spanish
// text shown to the user; where the fault lies travels beside it, so that a
// caller names the place without reading the text back: the layout file and
// line of a stored layout, the 1-based character of an expression or script.
// The message of a fault at a line of a stored file: "<file>, línea <n>: <reason>".
QString LineFaultText(const QString& fileName, int line, const QString& reason);

class EReportError : public Exception {
public:
    using Exception::Exception;
    ~EReportError() override;
    // A fault at a line of a stored layout: "<file>, línea <n>: <reason>".
    static EReportError AtLine(const QString& fileName, int line, const QString& reason,
                               int position = 0);
    // A fault at a character of a text, with the whole message to show.
    static EReportError AtPosition(const QString& message, int position, const QString& reason);

    const char* ClassName() const override { return "EReportError"; }
    bool InheritsFrom(const char* className) const override {
        return sameName(className, "EReportError") || Exception::InheritsFrom(className);
    }
    QString FileName() const { return m_fileName; }
    int Line() const { return m_line; }         // 0: not a line of a stored layout
    int Position() const { return m_position; } // 0: no character position
    // The fault without its place (the whole message when no place is known).
    QString Reason() const { return m_reason.isNull() ? Message() : m_reason; }

private:
    QString m_fileName;
    int m_line = 0;
    int m_position = 0;
    QString m_reason;
};

// Builds an exception of class E with a message made by Format:
//   throw CreateFmt<EConvertError>("'%s' no es válido", {text});
template <class E = Exception> E CreateFmt(const QString& format, const VariantList& args) {
    return E(Format(format, args));
}

// Silent exception that ends the current operation without a message.
[[noreturn]] void Abort();

// Raises EOSError for the last failure of the operating system (errno).
[[noreturn]] void RaiseLastOSError();
[[noreturn]] void RaiseLastOSError(int errorCode);
// Text for an errno value, in Spanish where we know it.
QString SysErrorMessage(int errorCode);

} // namespace rtl
