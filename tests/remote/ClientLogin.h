// ProgramLogin as the module calls it through its connection to the
// application server: the input array of eight values, and the answer and
// the error text the server fills, for the client's tests.
#pragma once

#include "remote/AppServerProxy.h"
#include "rtl/Variant.h"

#include <QString>

namespace client_login {

struct LoginAnswer {
    int result = -1; // 0 accepted, 1 refused (error says why), 2 needs the launch marker
    rtl::Variant answer;
    QString error;
};

/// The login of `user` over the connection kind `kind`, with host value "h1",
/// user type "A", company 1, program "VNmZelbo" and address "127.0.0.1".
inline LoginAnswer ProgramLogin(remote::AppServerProxy& server, const QString& user,
                                const QString& password, const QString& kind) {
    rtl::Variant input =
        rtl::VarArrayOf({rtl::Variant(QStringLiteral("h1")), rtl::Variant(user),
                         rtl::Variant(password), rtl::Variant(QStringLiteral("A")), rtl::Variant(1),
                         rtl::Variant(QStringLiteral("VNmZelbo")),
                         rtl::Variant(QStringLiteral("127.0.0.1")), rtl::Variant(kind)});
    rtl::Variant answer = rtl::VarArrayCreate(0, -1);
    rtl::Variant error = rtl::Variant::FromOleStr(QString());
    LoginAnswer out;
    out.result = server.Call(QStringLiteral("ProgramLogin"), {&input, &answer, &error}).ToInteger();
    out.answer = answer;
    out.error = error.ToString();
    return out;
}

/// The first of the companies an accepted login's answer lists.
inline int FirstCompany(const LoginAnswer& login) {
    return login.answer[7].ToString().section(u',', 0, 0).toInt();
}

} // namespace client_login
