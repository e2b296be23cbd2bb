#include "VariantCodec.h"
#include "VariantCodec_p.h"

#include "rtl/Exceptions.h"

#include <QByteArray>

#include <cmath>
#include <limits>
#include <type_traits>

namespace remote {

namespace {

[[noreturn]] void Malformed(const QString& why) {
    throw rtl::EConvertError(
        QStringLiteral("Valor mal formado en la respuesta del servidor: %1").arg(why));
}

double Finite(double value) {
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
    std::string text = QString::number(Finite(value), 'g', 28).toStdString();
    return text;
}

Json ArrayToWire(const rtl::Variant& value) {
    Json items = Json::array();
    for (int i = value.LowBound(); i <= value.HighBound(); ++i) {
        items.push_back(VariantToWire(value[i]));
    }
    return Tagged("array", std::move(items));
}

// What the readers below ask of a payload, for a JSON value and for a
// scalar of the answer reader alike (a JSON "integer" is signed or unsigned).
bool IsNumber(const Json& v) {
    return v.is_number();
}
bool IsInteger(const Json& v) {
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
    return v.kind == Kind::Integer    ? static_cast<double>(v.integer)
           : v.kind == Kind::Unsigned ? static_cast<double>(v.count)
                                      : v.real;
}
long long SignedOf(const WireScalar& v) {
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
    const std::string& tag;
    const Payload* payload;
};

template <class P> const P& PayloadOf(const WireCell<P>& value) {
    if (!value.payload) {
        Malformed(QStringLiteral("falta \"v\""));
    }
    return *value.payload;
}

template <class P> double NumberOf(const WireCell<P>& value) {
    const P& v = PayloadOf(value);
    if (!IsNumber(v)) {
        Malformed(QStringLiteral("se esperaba un número"));
    }
    const double d = DoubleOf(v);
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
            if (u <= static_cast<unsigned long long>(std::numeric_limits<T>::max())) {
                return static_cast<T>(u);
            }
        } else {
            const auto s = SignedOf(v);
            if (s >= static_cast<long long>(std::numeric_limits<T>::min()) &&
                (s < 0 || static_cast<unsigned long long>(s) <=
                              static_cast<unsigned long long>(std::numeric_limits<T>::max()))) {
                return static_cast<T>(s);
            }
        }
    }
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
    return BooleanOf(v);
}

// A number past what its kind holds is a malformed value, like any other.
template <typename Make> rtl::Variant InRange(Make make) {
    try {
        return make();
    } catch (const rtl::EVariantOverflowError&) {
        Malformed(QStringLiteral("número fuera de rango"));
    }
}

template <class P> rtl::Variant BlobFromWire(const WireCell<P>& value) {
    const auto decoded = QByteArray::fromBase64Encoding(TextOf(value).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        Malformed(QStringLiteral("base64 no válido"));
    }
    rtl::VariantList bytes;
    bytes.reserve(decoded.decoded.size());
    for (char c : decoded.decoded) {
        bytes.append(rtl::Variant(static_cast<quint8>(c)));
    }
    return rtl::VarArrayOf(bytes);
}

// The suite sends arrays of arrays a few levels deep; a value nested deeper
// is refused before reading it could exhaust the stack.
constexpr int kMaxArrayDepth = 32;

rtl::Variant FromWire(const Json& value, int depth);
template <class P> rtl::Variant FromTagged(const std::string& tag, const P* payload, int depth);

template <class P> rtl::Variant ArrayFromWire(const WireCell<P>& value, int depth) {
    const P& v = PayloadOf(value);
    if (!IsArray(v)) {
        Malformed(QStringLiteral("se esperaba un arreglo"));
    }
    if constexpr (std::is_same_v<P, Json>) {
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
    if (value.IsArray()) {
        return ArrayToWire(value);
    }
    switch (value.vType() & rtl::varTypeMask) {
    case rtl::varEmpty:
        return Json{{"t", "empty"}};
    case rtl::varNull:
        return Json{{"t", "null"}};
    case rtl::varShortInt:
        return Tagged("i1", value.RawInt());
    case rtl::varSmallint:
        return Tagged("i2", value.RawInt());
    case rtl::varInteger:
        return Tagged("i4", value.RawInt());
    case rtl::varInt64:
        return Tagged("i8", value.RawInt());
    case rtl::varByte:
        return Tagged("u1", value.RawInt());
    case rtl::varWord:
        return Tagged("u2", value.RawInt());
    case rtl::varLongWord:
        return Tagged("u4", value.RawInt());
    case rtl::varUInt64:
        return Tagged("u8", static_cast<unsigned long long>(value.RawInt()));
    case rtl::varSingle:
        return Tagged("r4", Finite(value.RawDouble()));
    case rtl::varDouble:
        return Tagged("r8", Finite(value.RawDouble()));
    case rtl::varCurrency:
        return Tagged("cy", Finite(value.ToCurrency()));
    case rtl::varDate:
        return Tagged("date", Finite(value.RawDouble()));
    case rtl::varBoolean:
        return Tagged("bool", value.RawInt() != 0);
    case rtl::varDecimal:
        return Tagged("dec", DecimalText(value.ToDouble()));
    case rtl::varOleStr:
    case rtl::varString:
    case rtl::varUString:
        return Tagged("str", value.ToString().toStdString());
    default:
        throw rtl::EConvertError(
            QStringLiteral("El tipo de variante %1 no se puede enviar al servidor de aplicaciones.")
                .arg(rtl::Variant::TypeName(value.vType())));
    }
}

rtl::Variant VariantFromWire(const Json& value) {
    return FromWire(value, 0);
}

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
    if (!value.is_object() || !value.contains("t") || !value["t"].is_string()) {
        Malformed(QStringLiteral("se esperaba un objeto con \"t\""));
    }
    const auto payload = value.find("v");
    return FromTagged(value["t"].get_ref<const std::string&>(),
                      payload == value.end() ? nullptr : &*payload, depth);
}

template <class P> rtl::Variant FromTagged(const std::string& tag, const P* payload, int depth) {
    const WireCell<P> value{tag, payload};
    if (tag == "empty") {
        return rtl::Variant();
    }
    if (tag == "null") {
        return rtl::Variant::Null();
    }
    if (tag == "i1") {
        return rtl::Variant(IntegerOf<qint8>(value));
    }
    if (tag == "i2") {
        return rtl::Variant(IntegerOf<qint16>(value));
    }
    if (tag == "i4") {
        return rtl::Variant(IntegerOf<qint32>(value));
    }
    if (tag == "i8") {
        return rtl::Variant(static_cast<long long>(IntegerOf<qint64>(value)));
    }
    if (tag == "u1") {
        return rtl::Variant(IntegerOf<quint8>(value));
    }
    if (tag == "u2") {
        return rtl::Variant(IntegerOf<quint16>(value));
    }
    if (tag == "u4") {
        return rtl::Variant(static_cast<unsigned int>(IntegerOf<quint32>(value)));
    }
    if (tag == "u8") {
        return rtl::Variant(static_cast<unsigned long long>(IntegerOf<quint64>(value)));
    }
    if (tag == "r4") {
        const double d = NumberOf(value);
        if (std::fabs(d) > std::numeric_limits<float>::max()) {
            Malformed(QStringLiteral("número fuera del rango de r4"));
        }
        return rtl::Variant(static_cast<float>(d));
    }
    if (tag == "r8") {
        return rtl::Variant(NumberOf(value));
    }
    if (tag == "cy") {
        return InRange([&] { return rtl::Variant::FromCurrency(NumberOf(value)); });
    }
    if (tag == "date") {
        return rtl::Variant::FromDate(NumberOf(value));
    }
    if (tag == "bool") {
        return rtl::Variant(BooleanOf(value));
    }
    if (tag == "str") {
        return rtl::Variant(TextOf(value));
    }
    if (tag == "dec") {
        bool ok = false;
        const double d = TextOf(value).toDouble(&ok);
        if (!ok || !std::isfinite(d)) {
            Malformed(QStringLiteral("decimal no válido"));
        }
        return InRange([&] { return rtl::Variant::FromDecimal(d); });
    }
    if (tag == "array") {
        return ArrayFromWire(value, depth);
    }
    if (tag == "blob") {
        return BlobFromWire(value);
    }
    Malformed(QStringLiteral("tipo desconocido \"%1\"").arg(QString::fromStdString(tag)));
}

} // namespace

} // namespace remote
