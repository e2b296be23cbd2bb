/*
 * Maps database column types to field types and turns stored values into the tagged cells of an
 * answer. The two FieldFrom functions describe a column; the cell functions then combine that
 * description with the kind of value actually stored. Each conversion rule is a template that
 * reports to a sink: TreeSink builds a Json tree, TextSink appends JSON text directly. Both forms
 * therefore follow the same tag rules, and a rule changed in a template changes for both.
 */
#include "FieldTypes.h"

#include "SqlText.h"
#include "Variant.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string_view>

namespace appsrv {

namespace {

// atoi stops at the first character that is not a digit, so "VARCHAR(40)" gives 40. A type without
// parentheses gives 0.
int SizeInParens(const std::string& type) {
    const std::size_t open = type.find('(');
    return open == std::string::npos ? 0 : std::atoi(type.c_str() + open + 1);
}

bool Has(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

std::string TrimRight(std::string text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

bool IsDateField(const FieldDef& field) {
    return field.type == "ftDateTime" || field.type == "ftDate";
}

} // namespace

FieldDef FieldFromDeclaredType(const std::string& name, const char* declaredType) {
    FieldDef field{name, "", 0, false};
    // SQLite reports no declared type for computed columns. The type then stays empty, and the
    // cell functions choose the tag from the stored value alone.
    if (!declaredType)
        return field;
    const std::string type = UpperAscii(declaredType);
    // The tests look for parts of the name, so longer names must come before the ones they
    // contain: VARCHAR before CHAR, SMALLINT and BIGINT before INT, TIMESTAMP and DATETIME before
    // DATE. "character varying(40)" is caught here by VARYING and becomes ftString of size 40;
    // tested for CHAR first, it would be ftFixedChar and have its trailing blanks cut.
    if (Has(type, "VARCHAR") || Has(type, "VARYING")) {
        field.type = "ftString";
        field.size = SizeInParens(type);
    } else if (Has(type, "CHAR")) {
        field.type = "ftFixedChar";
        field.size = SizeInParens(type);
    } else if (Has(type, "TEXT") || Has(type, "CLOB")) {
        field.type = "ftMemo";
    } else if (Has(type, "SMALLINT")) {
        field.type = "ftSmallint";
    } else if (Has(type, "BIGINT")) {
        field.type = "ftLargeint";
    } else if (Has(type, "INT")) {
        field.type = "ftInteger";
    } else if (Has(type, "DOUB") || Has(type, "REAL") || Has(type, "FLOA") ||
               Has(type, "NUMERIC") || Has(type, "DECIMAL")) {
        field.type = "ftFloat";
    } else if (Has(type, "TIMESTAMP") || Has(type, "DATETIME")) {
        field.type = "ftDateTime";
    } else if (Has(type, "DATE")) {
        field.type = "ftDate";
    } else if (Has(type, "BLOB") || Has(type, "BYTEA")) {
        field.type = "ftBlob";
    } else if (Has(type, "BOOL")) {
        field.type = "ftBoolean";
    } else {
        field.type = "ftString";
    }
    return field;
}

FieldDef FieldFromPgType(const std::string& name, unsigned oid, int modifier) {
    // Types without a case below stay ftString with size 0.
    FieldDef field{name, "ftString", 0, false};
    switch (oid) {
    case 16:
        field.type = "ftBoolean";
        break;
    case 17:
        field.type = "ftBlob";
        break;
    case 20:
        field.type = "ftLargeint";
        break;
    case 21:
        field.type = "ftSmallint";
        break;
    case 23:
        field.type = "ftInteger";
        break;
    case 25:
        field.type = "ftMemo";
        break;
    case 700:
    case 701:
    case 1700:
        field.type = "ftFloat";
        break;
    case 18:
        field.type = "ftFixedChar";
        field.size = 1;
        break;
    case 1042:
        field.type = "ftFixedChar";
        // The modifier is the declared length plus 4: 44 gives 40. Without a declared length it is
        // -1, which gives size 0.
        field.size = modifier > 4 ? modifier - 4 : 0;
        break;
    case 1043:
        field.size = modifier > 4 ? modifier - 4 : 0;
        break;
    case 1082:
        field.type = "ftDate";
        break;
    case 1114:
    case 1184:
        field.type = "ftDateTime";
        break;
    default:
        break;
    }
    return field;
}

namespace {

// The tagged variant of one stored value, told to a sink that builds it as a
// JSON tree or writes it as JSON text: one place decides the tag.
template <class Sink> void IntegerCellTo(Sink& sink, const FieldDef& field, long long value) {
    // The column's type outranks the storage form, because SQLite may keep an integer in a column
    // of nearly any type. A 3 in an ftFloat column goes out as the real 3.0, in a date column as a
    // day count, in a text column as "3".
    if (field.type == "ftSmallint")
        return sink.Integer("i2", value);
    if (field.type == "ftInteger")
        return sink.Integer("i4", value);
    if (field.type == "ftFloat")
        return sink.Real("r8", static_cast<double>(value));
    if (IsDateField(field))
        return sink.Real("date", static_cast<double>(value));
    if (field.type == "ftBoolean")
        return sink.Boolean(value != 0);
    if (field.type == "ftString" || field.type == "ftFixedChar" || field.type == "ftMemo")
        return sink.Text(std::to_string(value));
    // Reached by ftLargeint and by columns without a known type; i8 holds the full range of long
    // long.
    return sink.Integer("i8", value);
}

template <class Sink> void RealCellTo(Sink& sink, const FieldDef& field, double value) {
    // Any field that is not a date gives r8, even an integer one, so a fraction stored there is
    // not lost.
    sink.Real(IsDateField(field) ? "date" : "r8", value);
}

template <class Sink> void TextCellTo(Sink& sink, const FieldDef& field, const std::string& text) {
    if (IsDateField(field)) {
        // Text that cannot be read as a date falls through and is sent as a plain string instead
        // of being dropped.
        if (const auto days = DayCountFromText(text))
            return sink.Real("date", *days);
    }
    if (field.type == "ftBoolean")
        return sink.Boolean(text == "t" || text == "true" || text == "1");
    // Fixed-width texts come padded from PostgreSQL and unpadded from SQLite: both trimmed.
    if (field.type == "ftFixedChar")
        return sink.Text(TrimRight(text));
    sink.Text(text);
}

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
    // Refers to the caller's string: cells are appended to what it already holds, and it must
    // outlive the sink.
    std::string& out;
    void Integer(const char* tag, long long value) {
        Open(tag);
        // 24 characters are enough, since the longest long long takes 20 with its sign.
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
    // Leaves the object open after "v":, so each caller must add a value and the closing brace.
    // Writing t before v matches the sorted key order of Json.
    void Open(const char* tag) {
        out += "{\"t\":\"";
        out += tag;
        out += "\",\"v\":";
    }
    void AppendNumber(double value) {
        // JSON has no notation for NaN or infinity; the tag stays and only the content becomes
        // null.
        if (!std::isfinite(value)) {
            out += "null";
            return;
        }
        // to_chars gives the shortest text that reads back as the same double, at most 24
        // characters.
        char digits[32];
        const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        const std::string_view text(digits, static_cast<std::size_t>(end - digits));
        out += text;
        // Without this a whole number would read back as an integer: 3 is written as 3.0, while
        // 2.5 and 1e+20 already show that they are reals.
        if (text.find_first_of(".e") == std::string_view::npos)
            out += ".0";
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

// A null has no "v" at all, unlike a number that is not finite, which keeps its tag and has null
// as content.
void AppendNullCell(std::string& out) {
    out += "{\"t\":\"null\"}";
}

void AppendJsonString(std::string& out, const std::string& text) {
    // Bytes of UTF-8 sequences fail this test whether char is signed or not: they are either
    // negative or above 0x7f.
    const bool plain = std::all_of(text.begin(), text.end(), [](char c) {
        return c >= 0x20 && c < 0x7f && c != '"' && c != '\\';
    });
    // The replace handler is needed because dump otherwise throws on invalid UTF-8, and one
    // damaged text would then fail the whole answer. Plain ASCII skips this slower route and is
    // copied between quotes.
    if (!plain) { // escapes and UTF-8 (invalid sequences replaced) as the tree writes them
        out += Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
        return;
    }
    out += '"';
    out += text;
    out += '"';
}

} // namespace appsrv
