#include "db/DataPacket.h"

#include "db/FieldValue.h"
#include "rtl/DateTime.h"
#include "rtl/Exceptions.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <array>
#include <cmath>
#include <limits>

namespace db {

namespace {

struct TypeSpelling {
    TFieldType type;
    const char* fieldType;
    const char* subType; // empty when none
};

// Read in both directions. The ftUnknown entry must stay last, as SpellingOf falls back to the
// last one, so a type without an entry is written as a plain string.
constexpr std::array<TypeSpelling, 26> kSpellings{{
    {ftString, "string", ""},
    {ftFixedChar, "string", "FixedChar"},
    {ftWideString, "string.uni", ""},
    {ftSmallint, "i2", ""},
    {ftInteger, "i4", ""},
    {ftAutoInc, "i4", "Autoinc"},
    {ftWord, "ui2", ""},
    {ftLongWord, "ui4", ""},
    {ftShortint, "i1", ""},
    {ftByte, "ui1", ""},
    {ftLargeint, "i8", ""},
    {ftFloat, "r8", ""},
    {ftCurrency, "r8", "Money"},
    {ftSingle, "r4", ""},
    {ftBCD, "fixed", ""},
    {ftFMTBcd, "fixedFMT", ""},
    {ftDate, "date", ""},
    {ftTime, "time", ""},
    {ftDateTime, "dateTime", ""},
    {ftTimeStamp, "SQLdateTime", ""},
    {ftBoolean, "boolean", ""},
    {ftMemo, "bin.hex", "Text"},
    {ftWideMemo, "bin.hex", "WideText"},
    {ftBlob, "bin.hex", "Binary"},
    {ftGraphic, "bin.hex", "Graphics"},
    {ftUnknown, "string", ""},
}};

const TypeSpelling& SpellingOf(TFieldType type) {
    for (const TypeSpelling& s : kSpellings)
        if (s.type == type)
            return s;
    return kSpellings.back();
}

// Finds the type for a spelling, regardless of case. "i4" with "Autoinc" gives ftAutoInc at once;
// "i4" with no subtype or an unlisted one gives ftInteger; an unlisted field type returns false
// and leaves type untouched.
bool TypeOf(const QString& fieldType, const QString& subType, TFieldType& type) {
    // An unknown subtype of a known type reads as the plain type.
    const TypeSpelling* plain = nullptr;
    for (const TypeSpelling& s : kSpellings) {
        // ftUnknown shares the spelling "string" and is for writing only, so it is skipped here. A
        // nonzero compare means the names differ.
        if (s.type == ftUnknown ||
            fieldType.compare(QLatin1String(s.fieldType), Qt::CaseInsensitive))
            continue;
        if (!subType.isEmpty() &&
            subType.compare(QLatin1String(s.subType), Qt::CaseInsensitive) == 0) {
            type = s.type;
            return true;
        }
        if (!plain && *s.subType == '\0')
            plain = &s;
    }
    // The bin.hex entries all carry a subtype, so none serves as the plain type; raw binary is the
    // fallback.
    if (!plain && fieldType.compare(QLatin1String("bin.hex"), Qt::CaseInsensitive) == 0) {
        type = ftBlob;
        return true;
    }
    if (!plain)
        return false;
    type = plain->type;
    return true;
}

// Row values are attributes named after their fields, so a field's name
// must be one the XML allows there.
bool IsAttributeName(const QString& name) {
    if (name.isEmpty())
        return false;
    QXmlStreamReader xml(QStringLiteral("<%1/>").arg(name));
    return xml.readNextStartElement() && xml.name() == name;
}

[[noreturn]] void Invalid(const QString& reason) {
    throw rtl::EDatabaseError(QStringLiteral("Paquete de datos no válido: %1").arg(reason));
}

// Pads to two digits: 7 becomes "07".
QString Two(int v) {
    return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0'));
}

// Eight digits without separators: 7 March 2024 becomes "20240307". The year is padded to four
// digits because ReadDate cuts the text by position.
QString DateText(rtl::TDateTime dt) {
    quint16 y, m, d;
    rtl::DecodeDate(dt, y, m, d);
    return QStringLiteral("%1%2%3").arg(y, 4, 10, QLatin1Char('0')).arg(Two(m), Two(d));
}

// Milliseconds follow the seconds directly, as three digits: 9:05:07 and 40 ms becomes
// "09:05:07040".
QString TimeText(rtl::TDateTime dt) {
    quint16 h, n, s, z;
    rtl::DecodeTime(dt, h, n, s, z);
    return QStringLiteral("%1:%2:%3%4").arg(Two(h), Two(n), Two(s)).arg(z, 3, 10, QLatin1Char('0'));
}

QString ValueText(const rtl::Variant& v, TFieldType type) {
    switch (type) {
    case ftDate:
        return DateText(v.ToDateTime());
    case ftTime:
        return TimeText(v.ToDateTime());
    case ftDateTime:
    case ftTimeStamp:
        return DateText(v.ToDateTime()) + u'T' + TimeText(v.ToDateTime());
    case ftBoolean:
        return v.ToBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    case ftBlob:
    case ftGraphic:
        // Base64 is plain ASCII, so Latin-1 loses nothing.
        return QString::fromLatin1(VariantToBlob(v).toBase64());
    default:
        break;
    }
    // 17 significant digits are enough for a double to read back as exactly the same value.
    if (IsFloatType(type))
        return QString::number(v.ToDouble(), 'g', 17);
    if (IsIntegerType(type))
        return QString::number(v.ToInt64());
    // Text columns end here, memos included: their content is written as plain text although their
    // field type is spelled bin.hex.
    return v.ToString();
}

bool ReadDate(QStringView s, rtl::TDateTime& dt) {
    bool okY, okM, okD;
    if (s.size() != 8)
        return false;
    const int y = s.mid(0, 4).toInt(&okY), m = s.mid(4, 2).toInt(&okM), d = s.mid(6, 2).toInt(&okD);
    // Year 0 is refused here; whether day and month exist is left to TryEncodeDate.
    return okY && okM && okD && y > 0 && rtl::TryEncodeDate(quint16(y), quint16(m), quint16(d), dt);
}

bool ReadTime(QStringView s, rtl::TDateTime& dt) {
    // hh:nn:ss with optional milliseconds right after the seconds
    if (s.size() < 8 || s[2] != u':' || s[5] != u':')
        return false;
    bool ok1, ok2, ok3, ok4 = true;
    const int h = s.mid(0, 2).toInt(&ok1), n = s.mid(3, 2).toInt(&ok2),
              sec = s.mid(6, 2).toInt(&ok3);
    // The digits after the seconds are a count of milliseconds, not a decimal fraction:
    // "09:05:07040" and "09:05:0740" both mean 40 ms. Without them the count is 0.
    const int z = s.size() > 8 ? s.mid(8).toInt(&ok4) : 0;
    return ok1 && ok2 && ok3 && ok4 && z >= 0 && z < 1000 &&
           rtl::TryEncodeTime(quint16(h), quint16(n), quint16(sec), quint16(z), dt);
}

rtl::Variant ParseValue(const QString& text, const TFieldDef& def) {
    const TFieldType type = def.DataType;
    bool ok = true;
    rtl::Variant value;
    if (IsIntegerType(type)) {
        const qint64 n = text.toLongLong(&ok);
        value = static_cast<long long>(n);
    } else if (IsFloatType(type)) {
        const double d = text.toDouble(&ok);
        ok = ok && std::isfinite(d) &&
             (type != ftSingle || std::fabs(d) <= std::numeric_limits<float>::max());
        value = d;
    } else if (type == ftBoolean) {
        ok = text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0 ||
             text.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) == 0;
        value = text.compare(QLatin1String("TRUE"), Qt::CaseInsensitive) == 0;
    } else if (IsDateType(type)) {
        rtl::TDateTime date = 0, time = 0;
        const QStringView s(text);
        if (type == ftDate)
            ok = ReadDate(s, date);
        else if (type == ftTime)
            ok = ReadTime(s, time);
        else
            ok = s.size() >= 8 && ReadDate(s.left(8), date) &&
                 (s.size() == 8 || (s.size() > 9 && s[8] == u'T' && ReadTime(s.mid(9), time)));
        value = rtl::Variant::FromDate(date + (date < 0 ? -time : time));
    } else if (type == ftBlob || type == ftGraphic) {
        auto decoded = QByteArray::fromBase64Encoding(text.toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
        ok = bool(decoded);
        value = BlobToVariant(*decoded);
    } else {
        value = text;
    }
    const auto refuse = [&] {
        Invalid(QStringLiteral("el valor '%1' no es válido para el campo %2")
                    .arg(text.left(40), def.Name));
    };
    if (!ok)
        refuse();
    try {
        // A number out of its field's range (99999 in an i2 field) is a bad
        // packet like any other value that does not read as its type.
        return CoerceToFieldType(value, type);
    } catch (const rtl::Exception&) {
        refuse();
    }
    return {};
}

void ReadField(QXmlStreamReader& xml, TFieldDefs& defs) {
    const auto a = xml.attributes();
    TFieldDef def;
    def.Name = a.value(QLatin1String("attrname")).toString();
    if (def.Name.isEmpty())
        Invalid(QStringLiteral("un campo no tiene nombre (attrname)"));
    if (!IsAttributeName(def.Name))
        Invalid(QStringLiteral("el nombre de campo '%1' no puede nombrar un valor de fila")
                    .arg(def.Name.left(40)));
    if (defs.IndexOf(def.Name) >= 0)
        Invalid(QStringLiteral("el campo %1 está repetido").arg(def.Name));
    const QString fieldType = a.value(QLatin1String("fieldtype")).toString();
    if (!TypeOf(fieldType, a.value(QLatin1String("SUBTYPE")).toString(), def.DataType))
        Invalid(QStringLiteral("tipo '%1' desconocido en el campo %2").arg(fieldType, def.Name));
    def.Size = a.value(QLatin1String("WIDTH")).toInt();
    def.Required =
        a.value(QLatin1String("required")).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    def.ReadOnly =
        a.value(QLatin1String("readonly")).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    defs.Add(def);
    xml.skipCurrentElement();
}

// Collects the fields in document order, which becomes the column order of the rows. sawFields is
// set as soon as FIELDS appears, even if it turns out empty.
void ReadMetadata(QXmlStreamReader& xml, DataPacket& packet, bool& sawFields) {
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("FIELDS")) {
            xml.skipCurrentElement(); // PARAMS and whatever else describes the packet
            continue;
        }
        sawFields = true;
        while (xml.readNextStartElement()) {
            if (xml.name() != QLatin1String("FIELD"))
                Invalid(QStringLiteral("elemento <%1> inesperado en FIELDS").arg(xml.name()));
            ReadField(xml, packet.defs);
        }
    }
}

void ReadRows(QXmlStreamReader& xml, DataPacket& packet) {
    while (xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("ROW"))
            Invalid(QStringLiteral("elemento <%1> inesperado en ROWDATA").arg(xml.name()));
        // Starts as all nulls, so a column without an attribute in this ROW stays null.
        std::vector<rtl::Variant> row(static_cast<size_t>(packet.defs.Count()),
                                      rtl::Variant::Null());
        for (const QXmlStreamAttribute& attr : xml.attributes()) {
            const QString name = attr.name().toString();
            // Looked up before the RowState test, so a real column of that name keeps its values;
            // without such a column the attribute is row bookkeeping and is ignored.
            const int column = packet.defs.IndexOf(name);
            if (column < 0) {
                if (name.compare(QLatin1String("RowState"), Qt::CaseInsensitive) == 0)
                    continue;
                Invalid(QStringLiteral("la fila nombra el campo desconocido %1").arg(name));
            }
            row[static_cast<size_t>(column)] =
                ParseValue(attr.value().toString(), packet.defs[column]);
        }
        packet.rows.push_back(std::move(row));
        xml.skipCurrentElement();
    }
}

} // namespace

QString WriteDataPacket(const TFieldDefs& defs,
                        const std::vector<const std::vector<rtl::Variant>*>& rows) {
    QString out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(false);
    xml.writeStartDocument(QStringLiteral("1.0"), true);
    xml.writeStartElement(QStringLiteral("DATAPACKET"));
    xml.writeAttribute(QStringLiteral("Version"), QStringLiteral("2.0"));
    xml.writeStartElement(QStringLiteral("METADATA"));
    xml.writeStartElement(QStringLiteral("FIELDS"));
    for (const TFieldDef& def : defs.List()) {
        if (!IsAttributeName(def.Name))
            throw rtl::EDatabaseError(
                QStringLiteral("El campo '%1' no se puede guardar en un paquete de datos")
                    .arg(def.Name));
        const TypeSpelling& s = SpellingOf(def.DataType);
        xml.writeStartElement(QStringLiteral("FIELD"));
        xml.writeAttribute(QStringLiteral("attrname"), def.Name);
        xml.writeAttribute(QStringLiteral("fieldtype"), QLatin1String(s.fieldType));
        if (*s.subType)
            xml.writeAttribute(QStringLiteral("SUBTYPE"), QLatin1String(s.subType));
        if (IsTextType(def.DataType) && !IsBlobType(def.DataType) && def.Size > 0)
            xml.writeAttribute(QStringLiteral("WIDTH"), QString::number(def.Size));
        if (def.Required)
            xml.writeAttribute(QStringLiteral("required"), QStringLiteral("true"));
        if (def.ReadOnly || def.DataType == ftAutoInc)
            xml.writeAttribute(QStringLiteral("readonly"), QStringLiteral("true"));
        xml.writeEndElement();
    }
    xml.writeEndElement(); // FIELDS
    xml.writeEmptyElement(QStringLiteral("PARAMS"));
    xml.writeEndElement(); // METADATA
    xml.writeStartElement(QStringLiteral("ROWDATA"));
    for (const auto* row : rows) {
        xml.writeStartElement(QStringLiteral("ROW"));
        for (int c = 0; c < defs.Count() && static_cast<size_t>(c) < row->size(); ++c) {
            const rtl::Variant& v = (*row)[static_cast<size_t>(c)];
            if (!v.IsNull() && !v.IsEmpty())
                xml.writeAttribute(defs[c].Name, ValueText(v, defs[c].DataType));
        }
        xml.writeEndElement();
    }
    xml.writeEndElement(); // ROWDATA
    xml.writeEndElement(); // DATAPACKET
    xml.writeEndDocument();
    return out;
}

DataPacket ReadDataPacket(const QString& text) {
    DataPacket packet;
    QXmlStreamReader xml(text);
    // Malformed text and a wrong root element both end here; the parser's own message is used when
    // it has one.
    if (!xml.readNextStartElement() || xml.name() != QLatin1String("DATAPACKET"))
        Invalid(xml.hasError() ? xml.errorString()
                               : QStringLiteral("falta el elemento DATAPACKET"));
    bool sawFields = false, sawRows = false;
    while (xml.readNextStartElement()) {
        if (xml.name() == QLatin1String("METADATA")) {
            ReadMetadata(xml, packet, sawFields);
        } else if (xml.name() == QLatin1String("ROWDATA")) {
            // ReadRows sizes its rows and finds its columns by the definitions, so they must
            // already be read.
            if (!sawFields)
                Invalid(QStringLiteral("ROWDATA antes de la descripción de los campos"));
            ReadRows(xml, packet);
            sawRows = true;
        } else {
            xml.skipCurrentElement();
        }
    }
    // readNextStartElement returns false at the end of an element and on an error alike, so the
    // loops above may have stopped early; the error check below tells which.
    while (!xml.atEnd() && !xml.hasError())
        xml.readNext(); // the rest must be well-formed too
    if (xml.hasError())
        Invalid(QStringLiteral("%1 (línea %2)").arg(xml.errorString()).arg(xml.lineNumber()));
    if (!sawFields || packet.defs.IsEmpty())
        Invalid(QStringLiteral("no describe ningún campo"));
    // An empty ROWDATA is valid and gives a packet with no rows; leaving the element out is an
    // error.
    if (!sawRows)
        Invalid(QStringLiteral("falta el elemento ROWDATA"));
    return packet;
}

} // namespace db
