// Feeds arbitrary bytes to the client's readers of server answers: the
// provider answer reader (JSON text or MessagePack) and the tagged variant
// codec. They must answer rows,
// a problem or rtl::EConvertError, never crash; a value that reads must write
// back and read again to the same wire value.

#include "FuzzSupport.h"

#include "remote/ProviderAnswerReader.h"
#include "remote/VariantCodec.h"
#include "rtl/Exceptions.h"

using remote::Json;

namespace {

void CodecRoundTrip(const Json& wireValue) {
    rtl::Variant value;
    try {
        value = remote::VariantFromWire(wireValue);
    } catch (const rtl::EConvertError&) {
        return;
    }
    Json written;
    try {
        written = remote::VariantToWire(value);
    } catch (const rtl::EConvertError&) {
        fuzz::Check(false, "a value read from the wire writes back");
    }
    const Json again = remote::VariantToWire(remote::VariantFromWire(written));
    fuzz::Check(again == written, "wire round trip");
}

// Every value of the tree, as the codec would meet it in any position.
void EveryValue(const Json& value, int depth) {
    CodecRoundTrip(value);
    if (depth > 64 || !value.is_structured())
        return;
    for (const Json& item : value)
        EveryValue(item, depth + 1);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::Bytes(data, size);
    const remote::ProviderAnswerText answer = remote::ReadProviderAnswer(text);
    if (answer.isObject && answer.rowsAreArray && answer.problem.isEmpty()) {
        for (const auto& row : answer.rows)
            for (const rtl::Variant& cell : row)
                (void)remote::VariantToWire(cell);
    }
    Json tree = Json::parse(text, nullptr, false);
    if (tree.is_discarded()) // the same tree in MessagePack
        tree = Json::from_msgpack(text, true, false);
    if (!tree.is_discarded())
        EveryValue(tree, 0);
    return 0;
}
