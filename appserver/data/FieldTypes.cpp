/*
 * Turns database column types and stored values into field definitions and tagged cells in three
 * forms: a JSON tree, JSON text and MessagePack. IntegerCellTo, RealCellTo and TextCellTo choose
 * the tag from the field's type and hand it with the value to a sink, which alone knows the output
 * form. A new tagging rule therefore goes into a template, a format change into the sinks. The
 * text and MessagePack functions append to the caller's string, so headers and cells must be
 * written in document order.
 */
#include "FieldTypes.h"

#include "Variant.h"

#include "db/SqlValues.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace appsrv {

namespace {

std::string TrimRight(std::string text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

bool IsDateField(const FieldDef& field) {
    return field.type == db::ftDateTime || field.type == db::ftDate;
}

// A column of a type the dataset layer keeps nothing of answers its values as text.
db::TFieldType Answered(db::TFieldType type) {
    return type == db::ftUnknown ? db::ftString : type;
}

} // namespace

FieldDef FieldFromDeclaredType(const std::string& name, const char* declaredType) {
    // Without a declared type the field stays ftUnknown, and its values are tagged by how they are
    // stored: i8, r8 or str. A declared type that maps to ftUnknown becomes ftString instead, so
    // the integer 5 then goes out as the text "5".
    FieldDef field{name, db::ftUnknown, 0, false};
    if (!declaredType)
        return field;
    int size = 0;
    const db::TFieldType type = db::FieldTypeOfDeclared(QString::fromUtf8(declaredType), size);
    field.type = Answered(type);
    if (type == db::ftString || type == db::ftFixedChar)
        field.size = size;
    return field;
}

FieldDef FieldFromPgType(const std::string& name, unsigned oid, int modifier) {
    const db::TFieldType type = db::FieldTypeOfPgOid(oid);
    // A varchar(40) arrives with modifier 44 and gets size 40; a column without a length has
    // modifier -1 and keeps size 0.
    FieldDef field{name, Answered(type), 0, false};
    // The declared length of char(n) and varchar(n) comes with the header's
    // extra four bytes.
    if ((type == db::ftString || type == db::ftFixedChar) && modifier > 4)
        field.size = modifier - 4;
    return field;
}

namespace {

// The tagged variant of one stored value, told to a sink that builds it as a
// JSON tree or writes it as JSON text: one place decides the tag.
template <class Sink> void IntegerCellTo(Sink& sink, const FieldDef& field, long long value) {
    // The column's type decides the tag, not the way the value was stored, since SQLite can hold
    // an integer in a column declared otherwise: 3 in an ftFloat column goes out as r8 3.0, 1 in
    // an ftBoolean column as true.
    switch (field.type) {
    case db::ftSmallint:
        return sink.Integer("i2", value);
    case db::ftInteger:
        return sink.Integer("i4", value);
    case db::ftFloat:
        return sink.Real("r8", static_cast<double>(value));
    case db::ftDate:
    case db::ftDateTime:
        return sink.Real("date", static_cast<double>(value));
    case db::ftBoolean:
        return sink.Boolean(value != 0);
    case db::ftString:
    case db::ftFixedChar:
    case db::ftMemo:
        return sink.Text(std::to_string(value));
    default:
        return sink.Integer("i8", value);
    }
}

template <class Sink> void RealCellTo(Sink& sink, const FieldDef& field, double value) {
    // A real is not converted to the column's type: 2.5 in an ftInteger or ftString column still
    // goes out as r8 2.5.
    sink.Real(IsDateField(field) ? "date" : "r8", value);
}

template <class Sink> void TextCellTo(Sink& sink, const FieldDef& field, const std::string& text) {
    // A date text that DayCountFromText cannot read falls through to the last line and goes out
    // unchanged as str, so a date column can hold str cells.
    if (IsDateField(field)) {
        if (const auto days = DayCountFromText(text))
            return sink.Real("date", *days);
    }
    // PostgreSQL writes a true Boolean as t. Any spelling other than these three, such as TRUE,
    // counts as false.
    if (field.type == db::ftBoolean)
        return sink.Boolean(text == "t" || text == "true" || text == "1");
    // Fixed-width texts come padded from PostgreSQL and unpadded from SQLite: both trimmed.
    if (field.type == db::ftFixedChar)
        return sink.Text(TrimRight(text));
    sink.Text(text);
}

// Each template makes exactly one sink call per value, so cell is set once and a sink serves a
// single value.
struct TreeSink {
    Json cell;
    void Integer(const char* tag, long long value) { cell = Tagged(tag, value); }
    void Real(const char* tag, double value) { cell = Tagged(tag, value); }
    void Boolean(bool value) { cell = Tagged("bool", value); }
    void Text(const std::string& text) { cell = TextVariant(text); }
};

// Writes what Json::dump writes for the same tree (keys in order, doubles
// with a fraction or exponent, non-finite numbers as null).
struct TextSink {
    std::string& out;
    void Integer(const char* tag, long long value) {
        Open(tag);
        char digits[24];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        out.append(digits, end);
        out += '}';
    }
    void Real(const char* tag, double value) {
        Open(tag);
        AppendNumber(value);
        out += '}';
    }
    void Boolean(bool value) {
        Open("bool");
        out += value ? "true}" : "false}";
    }
    void Text(const std::string& text) {
        Open("str");
        AppendJsonString(out, text);
        out += '}';
    }
    // The tag is written without escaping, so it must be a plain name. The calling method adds the
    // value and the closing brace: {"t":"i4","v":7}.
    void Open(const char* tag) {
        out += "{\"t\":\"";
        out += tag;
        out += "\",\"v\":";
    }
    void AppendNumber(double value) {
        if (!std::isfinite(value)) {
            out += "null";
            return;
        }
        char digits[32];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        const std::string_view text(digits, static_cast<std::size_t>(end - digits));
        out += text;
        // A whole number such as 2 is written as 2.0, so that a JSON reader takes it for a real;
        // 1e+20 already has an exponent and stays as it is.
        if (text.find_first_of(".e") == std::string_view::npos)
            out += ".0";
    }
};

// Big-endian, as MessagePack writes every number.
template <typename T> void PackBigEndian(std::string& out, T value) {
    // Widening to 64 bits lets one shift serve every size, whatever the host's byte order: the
    // 16-bit value 300 (0x012C) becomes the bytes 01 2C.
    char bytes[sizeof(T)];
    for (std::size_t i = 0; i < sizeof(T); ++i)
        bytes[i] = static_cast<char>(
            (static_cast<std::uint64_t>(value) >> (8 * (sizeof(T) - 1 - i))) & 0xFF);
    out.append(bytes, sizeof(T));
}

// Well-formed UTF-8 as the JSON writer takes it: no overlong forms, no
// surrogates, nothing past U+10FFFF.
bool ValidUtf8(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size()) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        // Length 0 marks bytes that cannot start a sequence: continuation bytes, C0 and C1
        // (overlong two-byte forms) and everything from F5 up.
        const std::size_t length = c >= 0xC2 && c <= 0xDF   ? 2
                                   : c >= 0xE0 && c <= 0xEF ? 3
                                   : c >= 0xF0 && c <= 0xF4 ? 4
                                                            : 0;
        // A sequence cut off by the end of the text is refused here, before the following bytes
        // are read.
        if (length == 0 || i + length > text.size())
            return false;
        // These ranges cannot be excluded by the lead byte alone: a low second byte after E0 or F0
        // is an overlong form, a high one after ED a surrogate, a high one after F4 too large a
        // code point. ED A0 80 is refused, ED 9F BF passes.
        const auto second = static_cast<unsigned char>(text[i + 1]);
        if ((c == 0xE0 && second < 0xA0) || (c == 0xED && second >= 0xA0) ||
            (c == 0xF0 && second < 0x90) || (c == 0xF4 && second >= 0x90))
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += length;
    }
    return true;
}

// Takes the shortest header that holds the length in bytes: 5 bytes get A5, 40 bytes get D9 28.
// The text is not checked here, so text of unknown content has to come through PackString.
void PackRawString(std::string& out, std::string_view text) {
    const std::size_t size = text.size();
    if (size < 32) {
        out += static_cast<char>(0xA0 | size);
    } else if (size <= 0xFF) {
        out += static_cast<char>(0xD9);
        PackBigEndian<std::uint8_t>(out, static_cast<std::uint8_t>(size));
    } else if (size <= 0xFFFF) {
        out += static_cast<char>(0xDA);
        PackBigEndian<std::uint16_t>(out, static_cast<std::uint16_t>(size));
    } else {
        out += static_cast<char>(0xDB);
        PackBigEndian<std::uint32_t>(out, static_cast<std::uint32_t>(size));
    }
    out.append(text);
}

// Uses one byte for -32 to 127 and nine for everything else: 200 becomes CF and eight bytes, where
// PackSmallestInteger writes CC C8. Both read back as the same number.
void PackInteger(std::string& out, long long value) {
    if (value >= 0 && value < 128) {
        out += static_cast<char>(value);
    } else if (value < 0 && value >= -32) {
        out += static_cast<char>(0xE0 | (value + 32));
    } else if (value >= 0) { // unsigned, as the JSON reader takes a non-negative number
        out += static_cast<char>(0xCF);
        PackBigEndian<std::uint64_t>(out, static_cast<std::uint64_t>(value));
    } else {
        out += static_cast<char>(0xD3);
        PackBigEndian<std::uint64_t>(out, static_cast<std::uint64_t>(value));
    }
}

// The MessagePack twin of TextSink.
struct PackSink {
    std::string& out;
    void Integer(const char* tag, long long value) {
        Open(tag);
        PackInteger(out, value);
    }
    void Real(const char* tag, double value) {
        Open(tag);
        if (!std::isfinite(value)) {
            out += static_cast<char>(0xC0); // null, as the text writes it
            return;
        }
        out += static_cast<char>(0xCB);
        std::uint64_t bits;
        // Copies the bit pattern of the double; a cast would convert the number to an integer
        // instead.
        std::memcpy(&bits, &value, sizeof bits);
        PackBigEndian(out, bits);
    }
    void Boolean(bool value) {
        Open("bool");
        out += static_cast<char>(value ? 0xC3 : 0xC2);
    }
    void Text(const std::string& text) {
        Open("str");
        PackString(out, text);
    }
    // {"t": tag, "v": ...} up to the value, in one go: a map of two, the
    // key "t", the tag (a short name), the key "v".
    void Open(const char* tag) {
        // The tag may have at most 31 bytes, because the one-byte string header keeps the length
        // in five bits and head has room for no more. For "i4" the bytes are 82 A1 't' A2 'i' '4'
        // A1 'v', 8 in all.
        const std::size_t size = std::strlen(tag);
        char head[6 + 31];
        head[0] = static_cast<char>(0x82);
        head[1] = static_cast<char>(0xA1);
        head[2] = 't';
        head[3] = static_cast<char>(0xA0 | size);
        std::memcpy(head + 4, tag, size);
        head[4 + size] = static_cast<char>(0xA1);
        head[5 + size] = 'v';
        out.append(head, 6 + size);
    }
};

} // namespace

Json IntegerCell(const FieldDef& field, long long value) {
    TreeSink sink;
    IntegerCellTo(sink, field, value);
    return sink.cell;
}

Json RealCell(const FieldDef& field, double value) {
    TreeSink sink;
    RealCellTo(sink, field, value);
    return sink.cell;
}

Json TextCell(const FieldDef& field, const std::string& text) {
    TreeSink sink;
    TextCellTo(sink, field, text);
    return sink.cell;
}

Json BlobCell(const std::string& bytes) {
    return Tagged("blob", Base64Encode(bytes));
}

void AppendIntegerCell(std::string& out, const FieldDef& field, long long value) {
    TextSink sink{out};
    IntegerCellTo(sink, field, value);
}

void AppendRealCell(std::string& out, const FieldDef& field, double value) {
    TextSink sink{out};
    RealCellTo(sink, field, value);
}

void AppendTextCell(std::string& out, const FieldDef& field, const std::string& text) {
    TextSink sink{out};
    TextCellTo(sink, field, text);
}

void AppendBlobCell(std::string& out, const std::string& bytes) {
    out += "{\"t\":\"blob\",\"v\":\"";
    out += Base64Encode(bytes); // base64 needs no escapes
    out += "\"}";
}

void AppendNullCell(std::string& out) {
    out += "{\"t\":\"null\"}";
}

void PackIntegerCell(std::string& out, const FieldDef& field, long long value) {
    PackSink sink{out};
    IntegerCellTo(sink, field, value);
}

void PackRealCell(std::string& out, const FieldDef& field, double value) {
    PackSink sink{out};
    RealCellTo(sink, field, value);
}

void PackTextCell(std::string& out, const FieldDef& field, const std::string& text) {
    PackSink sink{out};
    TextCellTo(sink, field, text);
}

void PackBlobCell(std::string& out, const std::string& bytes) {
    PackSink sink{out};
    // The payload is base64 and so plain ASCII, which is why the UTF-8 check of PackString can be
    // left out.
    sink.Open("blob");
    PackRawString(out, Base64Encode(bytes));
}

// A null cell has "t" alone and no "v", so PackSink::Open, which announces two entries, cannot be
// used for it.
void PackNullCell(std::string& out) {
    PackMapHeader(out, 1);
    PackRawString(out, "t");
    PackRawString(out, "null");
}

// The caller must pack exactly this many keys and values afterwards, since MessagePack has no
// closing mark. 4 entries give the byte 84, 20 entries give DE 00 14.
void PackMapHeader(std::string& out, std::size_t entries) {
    if (entries < 16) {
        out += static_cast<char>(0x80 | entries);
    } else if (entries <= 0xFFFF) {
        out += static_cast<char>(0xDE);
        PackBigEndian<std::uint16_t>(out, static_cast<std::uint16_t>(entries));
    } else {
        out += static_cast<char>(0xDF);
        PackBigEndian<std::uint32_t>(out, static_cast<std::uint32_t>(entries));
    }
}

// The number of items has to be known before the first one is written, and exactly that many must
// follow.
void PackArrayHeader(std::string& out, std::size_t items) {
    if (items < 16) {
        out += static_cast<char>(0x90 | items);
    } else if (items <= 0xFFFF) {
        out += static_cast<char>(0xDC);
        PackBigEndian<std::uint16_t>(out, static_cast<std::uint16_t>(items));
    } else {
        out += static_cast<char>(0xDD);
        PackBigEndian<std::uint32_t>(out, static_cast<std::uint32_t>(items));
    }
}

namespace {

// An integer in the smallest form, as Json::to_msgpack writes a signed one.
void PackSmallestInteger(std::string& out, long long value) {
    // The tests go from narrow to wide and the first match wins: 300 gives CD 01 2C, -5 gives FB
    // and -200 gives D1 FF 38.
    if (value >= 0 && value < 128) {
        out += static_cast<char>(value);
    } else if (value >= 0 && value <= 0xFF) {
        out += static_cast<char>(0xCC);
        PackBigEndian<std::uint8_t>(out, static_cast<std::uint8_t>(value));
    } else if (value >= 0 && value <= 0xFFFF) {
        out += static_cast<char>(0xCD);
        PackBigEndian<std::uint16_t>(out, static_cast<std::uint16_t>(value));
    } else if (value >= 0 && value <= 0xFFFFFFFFLL) {
        out += static_cast<char>(0xCE);
        PackBigEndian<std::uint32_t>(out, static_cast<std::uint32_t>(value));
    } else if (value >= 0) {
        out += static_cast<char>(0xCF);
        PackBigEndian<std::uint64_t>(out, static_cast<std::uint64_t>(value));
    } else if (value >= -32) {
        out += static_cast<char>(value);
    } else if (value >= INT8_MIN) {
        out += static_cast<char>(0xD0);
        PackBigEndian<std::uint8_t>(out, static_cast<std::uint8_t>(value));
    } else if (value >= INT16_MIN) {
        out += static_cast<char>(0xD1);
        PackBigEndian<std::uint16_t>(out, static_cast<std::uint16_t>(value));
    } else if (value >= INT32_MIN) {
        out += static_cast<char>(0xD2);
        PackBigEndian<std::uint32_t>(out, static_cast<std::uint32_t>(value));
    } else {
        out += static_cast<char>(0xD3);
        PackBigEndian<std::uint64_t>(out, static_cast<std::uint64_t>(value));
    }
}

} // namespace

void PackFieldList(std::string& out, const std::vector<FieldDef>& fields) {
    PackArrayHeader(out, fields.size());
    for (const FieldDef& field : fields) {
        // Json sorts its keys, so the bytes match the tree's only in this order. A new member
        // belongs in its alphabetical place and raises the count of 4.
        PackMapHeader(out, 4); // the members in key order, as the tree holds them
        PackRawString(out, "name");
        PackRawString(out, field.name);
        PackRawString(out, "required");
        out += static_cast<char>(field.required ? 0xC3 : 0xC2);
        PackRawString(out, "size");
        PackSmallestInteger(out, field.size);
        PackRawString(out, "type");
        PackRawString(out, db::FieldTypeName(field.type).toStdString());
    }
}

void PackString(std::string& out, const std::string& text) {
    // Valid text is copied straight. Only broken text takes the round trip through dump and parse,
    // which puts U+FFFD in place of the invalid bytes.
    if (ValidUtf8(text)) {
        PackRawString(out, text);
        return;
    }
    // The replacement characters the JSON text would hold.
    const std::string replaced =
        Json::parse(Json(text).dump(-1, ' ', false, Json::error_handler_t::replace))
            .get<std::string>();
    PackRawString(out, replaced);
}

void AppendJsonString(std::string& out, const std::string& text) {
    // Bytes from 0x80 up fail this test whether char is signed or not, being either negative or
    // above 0x7f. An empty text passes and gives two quotes.
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        return c >= 0x20 && c < 0x7f && c != '"' && c != '\\';
    });
    if (!plain) { // escapes and UTF-8 (invalid sequences replaced) as the tree writes them
        out += Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
        return;
    }
    out += '"';
    out += text;
    out += '"';
}

} // namespace appsrv
