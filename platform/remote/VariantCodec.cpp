/*
 * Converts variants to tagged JSON and back, a cell being an object such as {"t":"i4","v":7}.
 * Writing walks the variant once and reports each value to a sink, which either builds a tree or
 * appends text. Reading maps the tag to a kind and then checks the payload, through one set of
 * templates that serves both JSON values and the answer reader's scalars. Arrays recurse in both
 * directions, with a depth limit on reading. Values that cannot be converted raise
 * rtl::EConvertError.
 */
#include "VariantCodec.h"
#include "VariantCodec_p.h"

#include "rtl/Exceptions.h"

#include <QByteArray>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

namespace remote {

namespace {

// Being noreturn, it lets the readers below end in a call to it without returning a value.
[[noreturn]] void Malformed(const QString& why) {
    throw rtl::EConvertError(
        QStringLiteral("Valor mal formado en la respuesta del servidor: %1").arg(why));
}

double Finite(double value) {
    // JSON has no notation for NaN or infinity; the library would print null, and the value would
    // be lost silently.
    if (!std::isfinite(value)) {
        throw rtl::EConvertError(
            QStringLiteral("No se puede enviar un número no finito al servidor de aplicaciones."));
    }
    return value;
}

Json Tagged(const char* tag, Json value) {
    return Json{{"t", tag}, {"v", std::move(value)}};
}

/// Decimal text with a dot whatever the format settings say.
std::string DecimalText(double value) {
    // QString::number uses the C locale. 28 significant digits are more than the 17 a double needs
    // to survive the trip, and 'g' drops trailing zeros, so 0.5 stays "0.5".
    std::string text = QString::number(Finite(value), 'g', 28).toStdString();
    return text;
}

// The tagged form of a variant, told to a sink that builds it as a JSON
// tree or writes it as JSON text: one place decides the tags.
template <class Sink> void WireValueTo(Sink& sink, const rtl::Variant& value) {
    // Arrays must be caught before the switch: the mask there strips the array flag and leaves the
    // element type, so an integer array would pass for a single integer. The bounds themselves are
    // not sent; an array over 1..3 goes out as three items.
    if (value.IsArray()) {
        sink.BeginArray();
        for (int i = value.LowBound(); i <= value.HighBound(); ++i) {
            WireValueTo(sink, value[i]);
        }
        sink.EndArray();
        return;
    }
    switch (value.vType() & rtl::varTypeMask) {
    case rtl::varEmpty:
        return sink.Bare("empty");
    case rtl::varNull:
        return sink.Bare("null");
    case rtl::varShortInt:
        return sink.Integer("i1", value.RawInt());
    case rtl::varSmallint:
        return sink.Integer("i2", value.RawInt());
    case rtl::varInteger:
        return sink.Integer("i4", value.RawInt());
    case rtl::varInt64:
        return sink.Integer("i8", value.RawInt());
    case rtl::varByte:
        return sink.Integer("u1", value.RawInt());
    case rtl::varWord:
        return sink.Integer("u2", value.RawInt());
    case rtl::varLongWord:
        return sink.Integer("u4", value.RawInt());
    case rtl::varUInt64:
        // The cast restores the upper half of the range: a raw -1 goes out as
        // 18446744073709551615.
        return sink.Unsigned("u8", static_cast<unsigned long long>(value.RawInt()));
    case rtl::varSingle:
        return sink.Real("r4", Finite(value.RawDouble()));
    case rtl::varDouble:
        return sink.Real("r8", Finite(value.RawDouble()));
    case rtl::varCurrency:
        return sink.Real("cy", Finite(value.ToCurrency()));
    case rtl::varDate:
        return sink.Real("date", Finite(value.RawDouble()));
    case rtl::varBoolean:
        return sink.Boolean(value.RawInt() != 0);
    case rtl::varDecimal:
        // Sent as text rather than as a number; the reader likewise expects a string under "dec".
        return sink.Text("dec", DecimalText(value.ToDouble()));
    case rtl::varOleStr:
    case rtl::varString:
    case rtl::varUString:
        // All three string kinds share one tag, so the receiver cannot tell which one it was.
        return sink.Text("str", value.ToString().toStdString());
    default:
        throw rtl::EConvertError(
            QStringLiteral("El tipo de variante %1 no se puede enviar al servidor de aplicaciones.")
                .arg(rtl::Variant::TypeName(value.vType())));
    }
}

// Builds the tree bottom-up. The result is in value once every BeginArray has had its EndArray.
struct TreeSink {
    Json value;
    std::vector<Json> arrays; // the arrays being filled, innermost last

    // An item belongs to the innermost open array; with none open it is the whole result.
    void Put(Json item) {
        if (arrays.empty()) {
            value = std::move(item);
        } else {
            arrays.back().push_back(std::move(item));
        }
    }
    // There is no "v" member at all here, which differs from a "v" holding null.
    void Bare(const char* tag) { Put(Json{{"t", tag}}); }
    void Integer(const char* tag, long long v) { Put(Tagged(tag, v)); }
    void Unsigned(const char* tag, unsigned long long v) { Put(Tagged(tag, v)); }
    void Real(const char* tag, double v) { Put(Tagged(tag, v)); }
    void Boolean(bool v) { Put(Tagged("bool", v)); }
    void Text(const char* tag, std::string v) { Put(Tagged(tag, std::move(v))); }
    void BeginArray() { arrays.push_back(Json::array()); }
    void EndArray() {
        // The finished array leaves the stack before Put runs, so it lands in its parent. For
        // [1,[2]] the inner list is popped, tagged and then appended to the outer one.
        Json items = std::move(arrays.back());
        arrays.pop_back();
        Put(Tagged("array", std::move(items)));
    }
};

// Writes what Json::dump writes for the tree TreeSink builds (members in
// key order, numbers as the library prints them).
struct TextSink {
    // The caller's string, which is appended to and not cleared.
    std::string& out;
    std::vector<bool> filled; // per open array: whether it has an item yet

    // Puts a comma before each item except the first of its array. For two items the first call
    // just sets the flag and the second finds it set. Outside arrays it does nothing.
    void Next() {
        if (!filled.empty()) {
            if (filled.back()) {
                out += ',';
            }
            filled.back() = true;
        }
    }
    // Leaves the object open, so each caller must add the closing brace. The tag is written
    // unescaped and must be a plain literal.
    void Open(const char* tag) {
        Next();
        out += "{\"t\":\"";
        out += tag;
        out += "\",\"v\":";
    }
    void Bare(const char* tag) {
        Next();
        out += "{\"t\":\"";
        out += tag;
        out += "\"}";
    }
    void Integer(const char* tag, long long v) {
        Open(tag);
        AppendNumber(v);
        out += '}';
    }
    void Unsigned(const char* tag, unsigned long long v) {
        Open(tag);
        AppendNumber(v);
        out += '}';
    }
    void Real(const char* tag, double v) {
        Open(tag);
        char digits[64];
        // The library's own shortest form, so the text is the tree's to the byte.
        const char* end = nlohmann::detail::to_chars(digits, digits + sizeof digits, v);
        out.append(digits, static_cast<std::size_t>(end - digits));
        out += '}';
    }
    void Boolean(bool v) {
        Open("bool");
        out += v ? "true}" : "false}";
    }
    void Text(const char* tag, const std::string& v) {
        Open(tag);
        AppendJsonString(out, v);
        out += '}';
    }
    void BeginArray() {
        Open("array");
        out += '[';
        // Pushed after Open, because the comma logic in there must mark the enclosing array, not
        // the new one.
        filled.push_back(false);
    }
    void EndArray() {
        filled.pop_back();
        // Closes the list and the tagged object around it.
        out += "]}";
    }
    template <typename T> void AppendNumber(T v) {
        // The longest 64-bit values, signed or unsigned, take 20 characters, so the conversion
        // cannot run out of room.
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, v).ptr;
        out.append(digits, end);
    }
};

// What the readers below ask of a payload, for a JSON value and for a
// scalar of the answer reader alike (a JSON "integer" is signed or unsigned).
bool IsNumber(const Json& v) {
    return v.is_number();
}
bool IsInteger(const Json& v) {
    // Also true for unsigned numbers. The parser stores 5 as unsigned and -5 as signed, so
    // IntegerOf has to ask IsUnsigned next.
    return v.is_number_integer();
}
bool IsUnsigned(const Json& v) {
    return v.is_number_unsigned();
}
double DoubleOf(const Json& v) {
    return v.get<double>();
}
long long SignedOf(const Json& v) {
    return v.get<long long>();
}
unsigned long long UnsignedOf(const Json& v) {
    return v.get<unsigned long long>();
}
const std::string* StringOf(const Json& v) {
    // Points into the JSON value, so it is valid only while that value lives unchanged; null means
    // it is no string.
    return v.is_string() ? &v.get_ref<const std::string&>() : nullptr;
}
bool IsBoolean(const Json& v) {
    return v.is_boolean();
}
bool BooleanOf(const Json& v) {
    return v.get<bool>();
}
bool IsArray(const Json& v) {
    return v.is_array();
}

using Kind = WireScalar::Kind;
bool IsNumber(const WireScalar& v) {
    return v.kind == Kind::Integer || v.kind == Kind::Unsigned || v.kind == Kind::Float;
}
bool IsInteger(const WireScalar& v) {
    return v.kind == Kind::Integer || v.kind == Kind::Unsigned;
}
bool IsUnsigned(const WireScalar& v) {
    return v.kind == Kind::Unsigned;
}
double DoubleOf(const WireScalar& v) {
    // Falls back to real for any other kind, so callers check IsNumber first.
    return v.kind == Kind::Integer    ? static_cast<double>(v.integer)
           : v.kind == Kind::Unsigned ? static_cast<double>(v.count)
                                      : v.real;
}
long long SignedOf(const WireScalar& v) {
    // Reads the member without looking at the kind; IntegerOf has already established that it is
    // the signed one.
    return v.integer;
}
unsigned long long UnsignedOf(const WireScalar& v) {
    return v.count;
}
const std::string* StringOf(const WireScalar& v) {
    return v.kind == Kind::String ? &v.text : nullptr;
}
bool IsBoolean(const WireScalar& v) {
    return v.kind == Kind::Boolean;
}
bool BooleanOf(const WireScalar& v) {
    return v.boolean;
}
bool IsArray(const WireScalar&) {
    return false;
}

// A tagged variant taken apart: its tag and its "v" member (none: absent).
template <class Payload> struct WireCell {
    // Both members refer to the caller's data, so a cell must not outlive the call that made it.
    const std::string& tag;
    const Payload* payload;
};

template <class P> const P& PayloadOf(const WireCell<P>& value) {
    // Refuses a missing "v" only. A "v" of null gets past this point and fails the type check of
    // the reader that asked for it.
    if (!value.payload) {
        Malformed(QStringLiteral("falta \"v\""));
    }
    return *value.payload;
}

template <class P> double NumberOf(const WireCell<P>& value) {
    const P& v = PayloadOf(value);
    // Integers are accepted too: a 3 under "r8" reads as 3.0.
    if (!IsNumber(v)) {
        Malformed(QStringLiteral("se esperaba un número"));
    }
    const double d = DoubleOf(v);
    // JSON text cannot spell such a number, but a MessagePack float can hold one.
    if (!std::isfinite(d)) {
        Malformed(QStringLiteral("número no finito"));
    }
    return d;
}

template <typename T, class P> T IntegerOf(const WireCell<P>& value) {
    const P& v = PayloadOf(value);
    if (IsInteger(v)) {
        if (IsUnsigned(v)) {
            const auto u = UnsignedOf(v);
            // Compared as unsigned long long, since the maximum of a 64-bit unsigned T does not
            // fit a signed one. For qint8 a 200 exceeds 127 and falls through to the error.
            if (u <= static_cast<unsigned long long>(std::numeric_limits<T>::max())) {
                return static_cast<T>(u);
            }
        } else {
            const auto s = SignedOf(v);
            // A negative value needs just the lower bound, and testing s < 0 first keeps it from
            // being cast to a huge unsigned number. With quint8 a -1 is below the minimum 0 and is
            // refused.
            if (s >= static_cast<long long>(std::numeric_limits<T>::min()) &&
                (s < 0 || static_cast<unsigned long long>(s) <=
                              static_cast<unsigned long long>(std::numeric_limits<T>::max()))) {
                return static_cast<T>(s);
            }
        }
    }
    // Reached for values outside T and for payloads that are no integer, so 2.0 is refused as
    // well.
    Malformed(QStringLiteral("entero fuera de rango"));
}

template <class P> QString TextOf(const WireCell<P>& value) {
    const std::string* text = StringOf(PayloadOf(value));
    if (!text) {
        Malformed(QStringLiteral("se esperaba un texto"));
    }
    return QString::fromStdString(*text);
}

template <class P> bool BooleanOf(const WireCell<P>& value) {
    const P& v = PayloadOf(value);
    if (!IsBoolean(v)) {
        Malformed(QStringLiteral("se esperaba un valor lógico"));
    }
    // Takes the payload, not the cell, so this calls the plain overload above and does not
    // recurse.
    return BooleanOf(v);
}

// A number past what its kind holds is a malformed value, like any other.
template <typename Make> rtl::Variant InRange(Make make) {
    try {
        // The conversion has to happen inside the callable, or its overflow would be raised before
        // this try is entered. Other exceptions pass through unchanged.
        return make();
    } catch (const rtl::EVariantOverflowError&) {
        Malformed(QStringLiteral("número fuera de rango"));
    }
}

template <class P> rtl::Variant BlobFromWire(const WireCell<P>& value) {
    // The abort option makes a stray character an error instead of skipping it. "AQI=" decodes to
    // the bytes 1 and 2.
    const auto decoded = QByteArray::fromBase64Encoding(TextOf(value).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        Malformed(QStringLiteral("base64 no válido"));
    }
    rtl::VariantList bytes;
    bytes.reserve(decoded.decoded.size());
    for (char c : decoded.decoded) {
        // Without the cast to quint8 a byte of 0xFF could become -1 instead of 255. The result has
        // the shape of an array of "u1" values.
        bytes.append(rtl::Variant(static_cast<quint8>(c)));
    }
    return rtl::VarArrayOf(bytes);
}

// The suite sends arrays of arrays a few levels deep; a value nested deeper
// is refused before reading it could exhaust the stack.
constexpr int kMaxArrayDepth = 32;

// Declared ahead because the readers form a cycle: ArrayFromWire calls FromWire for each item,
// that calls FromTagged, and that returns to ArrayFromWire for a nested array.
rtl::Variant FromWire(const Json& value, int depth);
template <class P> rtl::Variant FromTagged(const std::string& tag, const P* payload, int depth);

template <class P> rtl::Variant ArrayFromWire(const WireCell<P>& value, int depth) {
    const P& v = PayloadOf(value);
    if (!IsArray(v)) {
        Malformed(QStringLiteral("se esperaba un arreglo"));
    }
    // Decided at compile time: a WireScalar has no items to iterate, so the loop would not compile
    // for it.
    if constexpr (std::is_same_v<P, Json>) {
        // The outermost array has depth 0, so 32 levels (0 to 31) are read and the 33rd is
        // refused.
        if (depth >= kMaxArrayDepth) {
            Malformed(QStringLiteral("arreglos anidados en más de %1 niveles").arg(kMaxArrayDepth));
        }
        rtl::VariantList items;
        items.reserve(static_cast<qsizetype>(v.size()));
        for (const Json& item : v) {
            items.append(FromWire(item, depth + 1));
        }
        return rtl::VarArrayOf(items);
    } else {
        Malformed(QStringLiteral("se esperaba un arreglo")); // a scalar is never one
    }
}

} // namespace

Json VariantToWire(const rtl::Variant& value) {
    TreeSink sink;
    WireValueTo(sink, value);
    // A member of a local is not moved implicitly on return; without std::move the whole tree
    // would be copied.
    return std::move(sink.value);
}

// When a value inside an array cannot be sent, the exception leaves the part already written in
// out, so the caller must discard that text.
void AppendWireText(std::string& out, const rtl::Variant& value) {
    TextSink sink{out, {}};
    WireValueTo(sink, value);
}

void AppendJsonString(std::string& out, std::string_view text) {
    const auto special = [](unsigned char c) { return c < 0x20 || c == '"' || c == '\\'; };
    // A single byte above 0x7F sends the whole string to the library, whose dump raises its own
    // exception on invalid UTF-8. Pure ASCII takes the faster path below.
    if (std::any_of(text.begin(), text.end(), [](char c) { return c & 0x80; })) {
        // UTF-8 checked and written by the library, as the tree's text has it.
        out += Json(std::string(text)).dump();
        return;
    }
    out += '"';
    // Start of the run not yet copied. For a"b the quote at index 1 flushes "a" and moves the
    // start to 2; the append after the loop adds "b".
    std::size_t plain = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (!special(c)) {
            continue;
        }
        out.append(text.data() + plain, i - plain);
        plain = i + 1;
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default: {
            static const char kHex[] = "0123456789abcdef";
            const char escape[] = {'\\', 'u', '0', '0', kHex[c >> 4], kHex[c & 0xF]};
            out.append(escape, sizeof escape);
        }
        }
    }
    // Copies what follows the last escape, or the whole text when nothing needed one.
    out.append(text.data() + plain, text.size() - plain);
    out += '"';
}

rtl::Variant VariantFromWire(const Json& value) {
    return FromWire(value, 0);
}

// For a caller that has already separated tag and payload; a null payload means "v" was absent.
// Nesting is counted from 0 here too.
rtl::Variant VariantFromTagged(const std::string& tag, const Json* payload) {
    return FromTagged(tag, payload, 0);
}

rtl::Variant VariantFromTagged(const std::string& tag, const WireScalar* payload) {
    return FromTagged(tag, payload, 0);
}

Json WireScalar::ToJson() const {
    switch (kind) {
    case Kind::Null:
        return Json();
    case Kind::Boolean:
        return Json(boolean);
    case Kind::Integer:
        // The casts pick the library's signed or unsigned number type, so the tree keeps the
        // distinction the scalar had.
        return Json(static_cast<Json::number_integer_t>(integer));
    case Kind::Unsigned:
        return Json(static_cast<Json::number_unsigned_t>(count));
    case Kind::Float:
        return Json(real);
    case Kind::String:
        return Json(text);
    case Kind::Binary:
        return Json::binary(binary);
    }
    return Json();
}

namespace {

rtl::Variant FromWire(const Json& value, int depth) {
    // The order matters: reading a missing key through the const operator[] is undefined, so
    // contains has to come first.
    if (!value.is_object() || !value.contains("t") || !value["t"].is_string()) {
        Malformed(QStringLiteral("se esperaba un objeto con \"t\""));
    }
    const auto payload = value.find("v");
    // Tag and payload are passed on as references into the JSON value, without a copy. Other
    // members of the object are ignored.
    return FromTagged(value["t"].get_ref<const std::string&>(),
                      payload == value.end() ? nullptr : &*payload, depth);
}

enum class WireTag {
    Unknown,
    Empty,
    Null,
    I1,
    I2,
    I4,
    I8,
    U1,
    U2,
    U4,
    U8,
    R4,
    R8,
    Cy,
    Date,
    Bool,
    Str,
    Dec,
    Array,
    Blob
};

// The tag's kind, found with a look at its length and letters: an answer
// holds a tag per cell.
WireTag TagOf(const std::string& tag) {
    struct Known {
        const char* text;
        WireTag tag;
    };
    static constexpr Known kTwo[] = {{"i1", WireTag::I1}, {"i2", WireTag::I2}, {"i4", WireTag::I4},
                                     {"i8", WireTag::I8}, {"u1", WireTag::U1}, {"u2", WireTag::U2},
                                     {"u4", WireTag::U4}, {"u8", WireTag::U8}, {"r4", WireTag::R4},
                                     {"r8", WireTag::R8}, {"cy", WireTag::Cy}};
    static constexpr Known kLonger[] = {{"str", WireTag::Str},     {"dec", WireTag::Dec},
                                        {"null", WireTag::Null},   {"date", WireTag::Date},
                                        {"bool", WireTag::Bool},   {"blob", WireTag::Blob},
                                        {"empty", WireTag::Empty}, {"array", WireTag::Array}};
    if (tag.size() == 2) {
        for (const Known& known : kTwo) {
            // Both characters are compared directly, which the size check above permits. Case
            // counts: "I4" is unknown.
            if (tag[0] == known.text[0] && tag[1] == known.text[1]) {
                return known.tag;
            }
        }
        return WireTag::Unknown;
    }
    for (const Known& known : kLonger) {
        if (tag == known.text) {
            return known.tag;
        }
    }
    return WireTag::Unknown;
}

template <class P> rtl::Variant FromTagged(const std::string& tag, const P* payload, int depth) {
    const WireCell<P> value{tag, payload};
    switch (TagOf(tag)) {
    case WireTag::Empty:
        // Empty and null do not look at the payload, so a "v" sent along with them is ignored.
        return rtl::Variant();
    case WireTag::Null:
        return rtl::Variant::Null();
    case WireTag::I1:
        // The template argument sets both the accepted range and the type the variant is built
        // from, so the two must stay in step with the tag.
        return rtl::Variant(IntegerOf<qint8>(value));
    case WireTag::I2:
        return rtl::Variant(IntegerOf<qint16>(value));
    case WireTag::I4:
        return rtl::Variant(IntegerOf<qint32>(value));
    case WireTag::I8:
        return rtl::Variant(static_cast<long long>(IntegerOf<qint64>(value)));
    case WireTag::U1:
        return rtl::Variant(IntegerOf<quint8>(value));
    case WireTag::U2:
        return rtl::Variant(IntegerOf<quint16>(value));
    case WireTag::U4:
        return rtl::Variant(static_cast<unsigned int>(IntegerOf<quint32>(value)));
    case WireTag::U8:
        return rtl::Variant(static_cast<unsigned long long>(IntegerOf<quint64>(value)));
    case WireTag::R4: {
        const double d = NumberOf(value);
        // Checked before the cast, because converting a double beyond float's range is undefined.
        // 1e39 is refused; values inside the range are rounded to float.
        if (std::fabs(d) > std::numeric_limits<float>::max()) {
            Malformed(QStringLiteral("número fuera del rango de r4"));
        }
        return rtl::Variant(static_cast<float>(d));
    }
    case WireTag::R8:
        return rtl::Variant(NumberOf(value));
    case WireTag::Cy:
        return InRange([&] { return rtl::Variant::FromCurrency(NumberOf(value)); });
    case WireTag::Date:
        return rtl::Variant::FromDate(NumberOf(value));
    case WireTag::Bool:
        return rtl::Variant(BooleanOf(value));
    case WireTag::Str:
        return rtl::Variant(TextOf(value));
    case WireTag::Dec: {
        bool ok = false;
        const double d = TextOf(value).toDouble(&ok);
        if (!ok || !std::isfinite(d)) {
            Malformed(QStringLiteral("decimal no válido"));
        }
        return InRange([&] { return rtl::Variant::FromDecimal(d); });
    }
    case WireTag::Array:
        return ArrayFromWire(value, depth);
    case WireTag::Blob:
        return BlobFromWire(value);
    // The switch names each tag and has no default, so a compiler can warn when a new WireTag
    // lacks a case. Unknown tags leave it for the error below.
    case WireTag::Unknown:
        break;
    }
    Malformed(QStringLiteral("tipo desconocido \"%1\"").arg(QString::fromStdString(tag)));
}

} // namespace

} // namespace remote
