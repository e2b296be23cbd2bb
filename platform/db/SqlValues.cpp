/*
 * Turns parameters into values Qt SQL can bind, and turns result columns and cells back into the
 * dataset layer's types and variants. On the way out, ParamToSqlValue writes dates through
 * DateTimeToSqlText and leaves other values in the nearest plain Qt type. On the way in,
 * ColumnDefsOf first settles a TFieldType per column, from the declared text or the type oid, with
 * the Qt value type as fallback. SqlValueToVariant then needs that type to interpret each cell,
 * since the same number or text may be a date, a float or a string. The functions share no state
 * apart from the constant epoch.
 */
#include "db/SqlValues.h"

#include "db/FieldValue.h"
#include "rtl/DateTime.h"

#include <QDate>
#include <QDateTime>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <QTime>
#include <sqlite3.h>

#include <cmath>

namespace db {

namespace {

// Epoch of the day counts: 30 Dec 1899.
const QDate kEpoch(1899, 12, 30);

// The whole part counts days and the fraction holds the time of day, which keeps its own direction
// before the epoch. 29 Dec 1899 06:00 is day -1 and fraction 0.25, so the result is -1.25, not
// -0.75. An invalid date counts as day 0 and an invalid time as midnight, so callers may pass {}
// for the half they lack.
rtl::TDateTime FromQDateTime(const QDate& d, const QTime& t) {
    const double days = d.isValid() ? double(kEpoch.daysTo(d)) : 0.0;
    const double time = t.isValid() ? t.msecsSinceStartOfDay() / 86400000.0 : 0.0;
    return days < 0 ? days - time : days + time;
}

// Texts SQLite keeps dates in: "yyyy-MM-dd[ HH:mm[:ss[.zzz]]]" or with a 'T'.
bool ParseIsoText(const QString& text, rtl::TDateTime& dt) {
    const QString s = text.trimmed();
    // The first ten characters must be a date; otherwise the whole text is tried as a bare time,
    // which lands on day 0. In "2024-01-31T10:30" the date is characters 0 to 9 and the time
    // starts at 11, so the separator at 10 is skipped whatever it is. dt is written only on
    // success.
    const QDate date = QDate::fromString(s.left(10), Qt::ISODate);
    if (!date.isValid()) {
        const QTime onlyTime = QTime::fromString(s, Qt::ISODateWithMs);
        if (!onlyTime.isValid())
            return false;
        dt = FromQDateTime({}, onlyTime);
        return true;
    }
    QTime time(0, 0);
    if (s.size() > 10) {
        time = QTime::fromString(s.mid(11), Qt::ISODateWithMs);
        if (!time.isValid())
            return false;
    }
    dt = FromQDateTime(date, time);
    return true;
}

// Fallback for columns whose database type settled nothing. It goes by the Qt type of the value,
// and types not listed are read as text.
TFieldType TypeFromMeta(QMetaType type) {
    switch (type.id()) {
    case QMetaType::Bool:
        return ftBoolean;
    case QMetaType::Short:
        return ftSmallint;
    case QMetaType::Int:
    case QMetaType::UInt:
        return ftInteger;
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return ftLargeint;
    case QMetaType::Double:
    case QMetaType::Float:
        return ftFloat;
    case QMetaType::QDate:
        return ftDate;
    case QMetaType::QTime:
        return ftTime;
    case QMetaType::QDateTime:
        return ftDateTime;
    case QMetaType::QByteArray:
        return ftBlob;
    default:
        return ftString;
    }
}

} // namespace

// Matches by substring, so the order of the tests is part of the result: "BIGINT" and "SMALLINT"
// both contain "INT" and must be tried before it. size is left as the caller set it when the
// declaration has no parentheses.
TFieldType FieldTypeOfDeclared(const QString& declared, int& size) {
    const QString d = declared.toUpper();
    const qsizetype open = d.indexOf(u'(');
    // For "VARCHAR(40)" the bracket is at 7 and the text between the two brackets gives 40.
    // "NUMERIC(10,2)" gives 10, the part before the comma.
    if (open > 0)
        size = d.mid(open + 1, d.indexOf(u')') - open - 1).section(u',', 0, 0).toInt();
    if (d.contains(QLatin1String("BIGINT")) || d.contains(QLatin1String("INT8")))
        return ftLargeint;
    if (d.contains(QLatin1String("SMALLINT")) || d.contains(QLatin1String("INT2")))
        return ftSmallint;
    if (d.contains(QLatin1String("INT")))
        return ftInteger;
    if (d.contains(QLatin1String("BOOL")))
        return ftBoolean;
    // Tested before DATE and TIME, because "DATETIME" contains both words and "TIMESTAMP" contains
    // the second.
    if (d.contains(QLatin1String("TIMESTAMP")) || d.contains(QLatin1String("DATETIME")))
        return ftDateTime;
    if (d.contains(QLatin1String("DATE")))
        return ftDate;
    if (d.contains(QLatin1String("TIME")))
        return ftTime;
    if (d.contains(QLatin1String("VARCHAR")) || d.contains(QLatin1String("VARYING")))
        return ftString; // before the fixed form: "CHARACTER VARYING(40)" is not one
    if (d.startsWith(QLatin1String("CHAR")) || d.startsWith(QLatin1String("NCHAR")) ||
        d.startsWith(QLatin1String("CHARACTER(")))
        return ftFixedChar;
    if (d.contains(QLatin1String("CHAR")))
        return ftString;
    if (d.contains(QLatin1String("TEXT")) || d.contains(QLatin1String("CLOB")) ||
        d.contains(QLatin1String("MEMO")))
        return ftMemo;
    if (d.contains(QLatin1String("BLOB")) || d.contains(QLatin1String("BYTEA")) ||
        d.contains(QLatin1String("IMAGE")))
        return ftBlob;
    if (d.contains(QLatin1String("REAL")) || d.contains(QLatin1String("FLOA")) ||
        d.contains(QLatin1String("DOUB")) || d.contains(QLatin1String("NUMERIC")) ||
        d.contains(QLatin1String("DECIMAL")) || d.contains(QLatin1String("MONEY")))
        return ftFloat; // decimals arrive as double
    return ftUnknown;
}

// An oid without a case yields ftUnknown, which makes ColumnDefsOf fall back on the Qt type of the
// column.
TFieldType FieldTypeOfPgOid(unsigned oid) {
    switch (oid) {
    case 16:
        return ftBoolean;
    case 17:
        return ftBlob;
    case 20:
        return ftLargeint;
    case 21:
        return ftSmallint;
    case 23:
    case 26:
        return ftInteger;
    case 25:
        return ftMemo;
    case 700:
    case 701:
    case 1700: // money (790) is text with the currency sign, not a number
        return ftFloat;
    case 1042:
        return ftFixedChar;
    case 1043:
    case 19:
        return ftString;
    case 1082:
        return ftDate;
    case 1083:
    case 1266:
        return ftTime;
    case 1114:
    case 1184:
        return ftDateTime; // time stamps arrive as date-times
    default:
        return ftUnknown;
    }
}

QString DateTimeToSqlText(rtl::TDateTime dt, TFieldType type) {
    quint16 y, m, d, h, n, s, z;
    rtl::DecodeDateTime(dt, y, m, d, h, n, s, z);
    const QString date = QDate(y, m, d).toString(Qt::ISODate);
    const QString time = QTime(h, n, s, z).toString(QStringLiteral("HH:mm:ss.zzz"));
    if (type == ftTime)
        return time;
    // A date-time at exactly midnight is written as a bare date, like a whole day. With a time,
    // day 31 Jan 2024 plus 0.4375 becomes "2024-01-31 10:30:00.000".
    if (type == ftDate || (h == 0 && n == 0 && s == 0 && z == 0))
        return date;
    return date + u' ' + time;
}

// The declared type of the parameter decides first, and the kind of the value it holds decides
// only where that type matches none of the tests.
QVariant ParamToSqlValue(const TParam& param) {
    const rtl::Variant& v = param.Value();
    const TFieldType type = param.DataType();
    // A null still carries a Qt type, so the driver learns what kind of column it is meant for.
    // Types without a branch here, dates and booleans among them, go as a null string.
    if (param.IsNull()) {
        if (IsIntegerType(type))
            return QVariant(QMetaType::fromType<qlonglong>());
        if (IsFloatType(type))
            return QVariant(QMetaType::fromType<double>());
        if (type == ftBlob || type == ftGraphic)
            return QVariant(QMetaType::fromType<QByteArray>());
        return QVariant(QMetaType::fromType<QString>());
    }
    const quint16 kind = v.vType() & rtl::varTypeMask;
    // Comes before the numeric tests so that a date variant is bound as ISO text even when the
    // parameter is declared with another type. In that case it is written as a full date-time.
    if (IsDateType(type) || kind == rtl::varDate)
        return DateTimeToSqlText(v.ToDateTime(), IsDateType(type) ? type : ftDateTime);
    if (type == ftBlob || type == ftGraphic)
        return VariantToBlob(v);
    if (IsIntegerType(type))
        return qlonglong(v.ToInt64());
    if (IsFloatType(type))
        return v.ToDouble();
    if (IsTextType(type))
        return v.ToString();
    if (type == ftBoolean || kind == rtl::varBoolean)
        return v.ToBool();
    if (v.IsOrdinal())
        return qlonglong(v.ToInt64());
    if (v.IsNumeric())
        return v.ToDouble();
    return v.ToString();
}

TFieldDefs ColumnDefsOf(const QSqlQuery& query, bool sqlite) {
    TFieldDefs defs;
    const QSqlRecord record = query.record();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite && query.result()) {
        const QVariant handle = query.result()->handle();
        // Qt hands out the statement as a QVariant holding the pointer, so constData() points at a
        // pointer. The type name is checked first because the cast itself checks nothing.
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3_stmt*") == 0)
            stmt = *static_cast<sqlite3_stmt* const*>(handle.constData());
    }
    for (int i = 0; i < record.count(); ++i) {
        const QSqlField field = record.field(i);
        int size = field.length() > 0 ? field.length() : 0;
        TFieldType type = ftUnknown;
        if (stmt) {
            // SQLite returns null here for a column that is an expression, such as count(*), so
            // the type stays unknown and the Qt type decides below.
            const char* declared = sqlite3_column_decltype(stmt, i);
            if (declared)
                type = FieldTypeOfDeclared(QString::fromUtf8(declared), size);
        } else if (!sqlite) {
            type = FieldTypeOfPgOid(unsigned(field.typeID()));
        }
        if (type == ftUnknown)
            type = TypeFromMeta(field.metaType());
        // A size parsed from the declaration is passed on for text types alone; other types get 0,
        // whatever stood in the parentheses.
        TFieldDef& def = defs.Add(field.name(), type, IsTextType(type) ? size : 0);
        def.Required = field.requiredStatus() == QSqlField::Required;
    }
    return defs;
}

// The switch goes by what the driver delivered, and type then says what the field should hold.
// Values that arrive as text, or as a Qt type without a case, continue below the switch.
rtl::Variant SqlValueToVariant(const QVariant& value, TFieldType type) {
    if (value.isNull() || !value.isValid())
        return rtl::Variant::Null();
    switch (value.metaType().id()) {
    case QMetaType::QDate:
        return rtl::Variant::FromDate(FromQDateTime(value.toDate(), {}));
    case QMetaType::QTime:
        return rtl::Variant::FromDate(FromQDateTime({}, value.toTime()));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return rtl::Variant::FromDate(FromQDateTime(dt.date(), dt.time()));
    }
    case QMetaType::QByteArray:
        // Bytes stay bytes for blob fields and for fields of unknown type. For other types they
        // are taken as UTF-8 text and converted.
        if (type == ftBlob || type == ftGraphic || type == ftUnknown)
            return BlobToVariant(value.toByteArray());
        return CoerceToFieldType(QString::fromUtf8(value.toByteArray()), type);
    case QMetaType::Bool:
        return CoerceToFieldType(value.toBool(), type);
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        if (IsDateType(type)) // a day count kept as a number
            return rtl::Variant::FromDate(value.toDouble());
        return CoerceToFieldType(static_cast<long long>(value.toLongLong()), type);
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // NaN and the infinities are read as null, before the date and number conversions can see
        // them.
        if (!std::isfinite(d))
            return rtl::Variant::Null();
        if (IsDateType(type))
            return rtl::Variant::FromDate(d);
        return CoerceToFieldType(d, type);
    }
    default:
        break;
    }
    const QString text = value.toString();
    // Text that does not parse as a date or time is not dropped: it falls through to the general
    // conversion at the end.
    if (IsDateType(type)) {
        rtl::TDateTime dt = 0;
        if (ParseIsoText(text, dt))
            return rtl::Variant::FromDate(dt);
    }
    if (IsFloatType(type)) { // numeric text from the driver
        bool ok = false;
        const double d = text.toDouble(&ok);
        if (ok)
            return CoerceToFieldType(d, type);
    }
    return CoerceToFieldType(text, type);
}

} // namespace db
