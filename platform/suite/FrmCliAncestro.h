#pragma once
// The common ancestor of the suite's client forms.

#include "rtl/Variant.h"
#include "vcl/Forms.h"

namespace remote {
class TCustomRemoteServer;
}

namespace suite {

class TFrmCliAncestro : public vcl::TForm {
    VCL_COMPONENT(TFrmCliAncestro, vcl::TForm)
public:
    explicit TFrmCliAncestro(vcl::TComponent* owner = nullptr) : TForm(owner) {}

    // Calls the remote method FunctionName of the connection's server with
    // (pDataIn, pDataOut, pStError) by reference and answers its 32-bit
    // result; pDataOut and pStError take the server's values. Without a
    // connection: rtl::Exception. Transport and server failures go to the
    // caller.
    qint32 ExecRemoteFunction(remote::TCustomRemoteServer* connection, const QString& FunctionName,
                              const rtl::Variant& pDataIn, rtl::Variant& pDataOut,
                              QString& pStError);
};

} // namespace suite
