#include "FieldTypes.h"

#include "SqlText.h"
#include "Variant.h"

#include <cstdlib>

namespace appsrv {

namespace {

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
    if (!declaredType)
        return field;
    const std::string type = UpperAscii(declaredType);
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

Json IntegerCell(const FieldDef& field, long long value) {
    if (field.type == "ftSmallint")
        return Tagged("i2", value);
    if (field.type == "ftInteger")
        return Tagged("i4", value);
    if (field.type == "ftFloat")
        return Tagged("r8", static_cast<double>(value));
    if (IsDateField(field))
        return Tagged("date", static_cast<double>(value));
    if (field.type == "ftBoolean")
        return Tagged("bool", value != 0);
    if (field.type == "ftString" || field.type == "ftFixedChar" || field.type == "ftMemo")
        return TextVariant(std::to_string(value));
    return Tagged("i8", value);
}

Json RealCell(const FieldDef& field, double value) {
    if (IsDateField(field))
        return Tagged("date", value);
    return Tagged("r8", value);
}

Json TextCell(const FieldDef& field, const std::string& text) {
    if (IsDateField(field)) {
        if (const auto days = DayCountFromText(text))
            return Tagged("date", *days);
    }
    if (field.type == "ftBoolean")
        return Tagged("bool", text == "t" || text == "true" || text == "1");
    // Fixed-width texts come padded from PostgreSQL and unpadded from SQLite: both trimmed.
    if (field.type == "ftFixedChar")
        return TextVariant(TrimRight(text));
    return TextVariant(text);
}

Json BlobCell(const std::string& bytes) {
    return Tagged("blob", Base64Encode(bytes));
}

} // namespace appsrv
