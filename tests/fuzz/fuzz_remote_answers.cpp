// Feeds arbitrary bytes to the client's readers of server answers: the
// provider answer reader (JSON text or MessagePack) and the tagged variant
// codec. They must answer rows,
// a problem or rtl::EConvertError, never crash; a value that reads must write
// back and read again to the same wire value. The reader's own MessagePack
// reader must tell the same as the library's for any bytes.

#include "FuzzSupport.h"

#include "remote/MessagePackReader_p.h"
#include "remote/ProviderAnswerReader.h"
#include "remote/VariantCodec.h"
#include "rtl/Exceptions.h"

#include <cstring>
#include <string>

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

// Every handler call in words, to compare two readers of the same bytes.
struct Recorder {
    std::string log;
    bool Note(const std::string& what) {
        log += what;
        log += '\n';
        return true;
    }
    bool null() { return Note("null"); }
    bool boolean(bool v) { return Note(v ? "true" : "false"); }
    bool number_integer(Json::number_integer_t v) { return Note("i " + std::to_string(v)); }
    bool number_unsigned(Json::number_unsigned_t v) { return Note("u " + std::to_string(v)); }
    bool number_float(Json::number_float_t v, const std::string&) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        return Note("f " + std::to_string(bits));
    }
    bool string(std::string& v) { return Note("s " + v); }
    bool binary(Json::binary_t& v) {
        return Note("b " + std::string(v.begin(), v.end()) + " " +
                    (v.has_subtype() ? std::to_string(v.subtype()) : "-"));
    }
    bool start_object(std::size_t n) { return Note("{ " + std::to_string(n)); }
    bool end_object() { return Note("}"); }
    bool start_array(std::size_t n) { return Note("[ " + std::to_string(n)); }
    bool end_array() { return Note("]"); }
    bool key(std::string& v) { return Note("k " + v); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        return false;
    }
};

// The answer reader's own MessagePack reader tells what the library's does.
void SameAsTheLibrary(const std::string& bytes) {
    Recorder library, own;
    const bool libraryRead = Json::sax_parse(bytes, &library, Json::input_format_t::msgpack);
    const bool ownRead = remote::ReadMessagePack(bytes, own);
    fuzz::Check(libraryRead == ownRead, "MessagePack refused as the library does");
    fuzz::Check(library.log == own.log, "MessagePack read as the library reads it");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text = fuzz::Bytes(data, size);
    SameAsTheLibrary(text);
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
