#pragma once
// The failure of a bad stored definition: which file, which line, why.

#include "rtl/Exceptions.h"

#include <QString>

namespace vcl {

class EReadError : public rtl::Exception {
public:
    EReadError(const QString& fileName, int line, const QString& reason);
    const char* ClassName() const override { return "EReadError"; }
    bool InheritsFrom(const char* className) const override {
        return sameName(className, "EReadError") || rtl::Exception::InheritsFrom(className);
    }
    QString FileName() const { return m_fileName; }
    int Line() const { return m_line; }
    QString Reason() const { return m_reason; }

private:
    QString m_fileName;
    int m_line = 0;
    QString m_reason;
};

} // namespace vcl
