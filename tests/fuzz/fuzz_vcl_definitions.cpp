// Feeds arbitrary text to the definition reader: it must answer a tree or
// an EReadError, never crash, hang or exhaust the stack.
#include "vcl/DefinitionError.h"
#include "vcl/Definitions.h"

#include <QString>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const vcl::DefinitionNode node = vcl::ReadDefinition(text, QStringLiteral("fuzz.dfm"));
        (void)node.FindChild(QStringLiteral("x"));
    } catch (const vcl::EReadError&) {
    }
    return 0;
}
