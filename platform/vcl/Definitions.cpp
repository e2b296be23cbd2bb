/*
 * Turns the text of a form definition into a tree of nodes, properties and values by recursive
 * descent, in one forward pass. Reader keeps a cursor and a line counter, and its functions call
 * each other as the blocks and values nest. The first syntax error throws EReadError, so a caller
 * gets a whole tree or none. The rest works on the finished tree: the To functions hand out a
 * value of the expected kind or raise rtl::EConvertError, and the Find functions look names up in
 * any case.
 */
#include "vcl/Definitions.h"

#include "rtl/Exceptions.h"
#include "vcl/DefinitionError.h"

#include <limits>

namespace vcl {

namespace {

// Nesting deeper than this is no real definition; refusing it keeps a
// hostile text from exhausting the stack.
constexpr int kMaxDepth = 200;

// Letters are judged by Unicode, so a name such as 'Año' is accepted. A digit may follow in a name
// but not start it.
bool IsIdentStart(QChar c) {
    return c.isLetter() || c == u'_';
}
bool IsIdentChar(QChar c) {
    return c.isLetterOrNumber() || c == u'_';
}

// Compares the whole word, so 'EndDate' is not taken for 'end'.
bool SameWord(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Serves one parse: nothing rewinds the cursor. m_pos and m_line advance in Take alone, which
// keeps the line in error messages in step with the position.
class Reader {
public:
    Reader(const QString& text, const QString& fileName) : m_text(text), m_file(fileName) {}

    // Blanks and // comments may stand around the root block, but a second block or other text
    // after its 'end' is an error.
    DefinitionNode ReadRoot() {
        SkipBlanks();
        DefinitionNode root = ReadObject(0);
        SkipBlanks();
        if (!AtEnd())
            Fail(QStringLiteral("texto sobrante después del último 'end'"));
        return root;
    }

private:
    // Reports the line where the cursor stands now, not where the construct began. Being noreturn,
    // it lets callers go on without an else branch.
    [[noreturn]] void Fail(const QString& reason) const {
        throw EReadError(m_file, m_line, reason);
    }

    bool AtEnd() const { return m_pos >= m_text.size(); }
    // Past the end this yields a null QChar, which matches none of the syntax characters, so a
    // test such as Peek() == u':' needs no AtEnd check first.
    QChar Peek(int ahead = 0) const {
        const qsizetype at = m_pos + ahead;
        return at < m_text.size() ? m_text.at(at) : QChar();
    }
    // The caller must know that a character is left; there is no check here. Lines are counted on
    // '\n', so a CR LF pair is one line.
    QChar Take() {
        const QChar c = m_text.at(m_pos++);
        if (c == u'\n')
            ++m_line;
        return c;
    }

    // Line breaks are blanks too, so a property may run over several lines. The '\n' that ends a
    // // comment is left for the next turn of the loop. U+FEFF, the byte order mark, is named
    // because isSpace() does not cover it.
    void SkipBlanks() {
        while (!AtEnd()) {
            const QChar c = Peek();
            if (c == u'/' && Peek(1) == u'/') {
                while (!AtEnd() && Peek() != u'\n')
                    Take();
            } else if (c.isSpace() || c == QChar(0xFEFF)) {
                Take();
            } else {
                break;
            }
        }
    }

    void Expect(QChar c) {
        SkipBlanks();
        if (AtEnd())
            Fail(QStringLiteral("fin inesperado del texto; se esperaba '%1'").arg(c));
        if (Peek() != c)
            Fail(QStringLiteral("se esperaba '%1' y se encontró '%2'").arg(c, Peek()));
        Take();
    }

    // Skips blanks before the word but none after it; ReadDottedName relies on this to see an
    // adjoining dot.
    QString ReadWord() {
        SkipBlanks();
        if (AtEnd())
            Fail(QStringLiteral("fin inesperado del texto; se esperaba un nombre"));
        if (!IsIdentStart(Peek()))
            Fail(QStringLiteral("se esperaba un nombre y se encontró '%1'").arg(Peek()));
        const qsizetype start = m_pos;
        while (!AtEnd() && IsIdentChar(Peek()))
            Take();
        return m_text.mid(start, m_pos - start);
    }

    // Dotted names: property paths and references to other instances.
    QString ReadDottedName() {
        QString name = ReadWord();
        // A dot joins only when a name follows directly: 'Font.Style' is one name, while in 'Font
        // .Style' reading stops after 'Font'.
        while (Peek() == u'.' && IsIdentStart(Peek(1))) {
            Take();
            name += u'.';
            name += ReadWord();
        }
        return name;
    }

    // Moves past blanks but leaves the word unread, so the caller can choose the reader that
    // starts on it. Unlike ReadWord it accepts a leading digit: '12' comes back as a word, and
    // ReadProperty then rejects it.
    QString PeekWord() {
        SkipBlanks();
        const qsizetype start = m_pos;
        qsizetype end = start;
        while (end < m_text.size() && IsIdentChar(m_text.at(end)))
            ++end;
        return m_text.mid(start, end - start);
    }

    static bool IsBlockStart(const QString& word) {
        return SameWord(word, "object") || SameWord(word, "inherited") || SameWord(word, "inline");
    }

    // Callers skip blanks first, so node.line is the line of the keyword. The root has depth 0;
    // depth 200 is still read and 201 is refused.
    DefinitionNode ReadObject(int depth) {
        if (depth > kMaxDepth)
            Fail(QStringLiteral("anidamiento demasiado profundo"));
        DefinitionNode node;
        node.line = m_line;
        const QString keyword = ReadWord();
        if (SameWord(keyword, "object"))
            node.kind = DefinitionNode::Kind::Object;
        else if (SameWord(keyword, "inherited"))
            node.kind = DefinitionNode::Kind::Inherited;
        else if (SameWord(keyword, "inline"))
            node.kind = DefinitionNode::Kind::Inline;
        else
            Fail(QStringLiteral("se esperaba 'object', 'inherited' o 'inline' y se encontró '%1'")
                     .arg(keyword));
        ReadObjectHeader(node);
        ReadObjectBody(node, depth);
        return node;
    }

    // The word after the keyword is a name or a class, and the colon tells which: 'Panel1: TPanel'
    // gives both, 'TPanel' alone leaves node.name empty.
    void ReadObjectHeader(DefinitionNode& node) {
        const QString first = ReadWord();
        SkipBlanks();
        if (Peek() == u':') {
            Take();
            node.name = first;
            node.className = ReadWord();
        } else {
            node.className = first;
        }
        SkipBlanks();
        if (Peek() == u'[') { // creation order index of an inherited child: not needed here
            Take();
            ReadInteger();
            Expect(u']');
        }
    }

    // Properties and child blocks may be mixed. Each list keeps its own order, but the order
    // between the two is not recorded. A nested block consumes its own 'end', so the one seen here
    // closes this block.
    void ReadObjectBody(DefinitionNode& node, int depth) {
        for (;;) {
            SkipBlanks();
            if (AtEnd())
                Fail(QStringLiteral("fin inesperado del texto; falta 'end' del bloque '%1'")
                         .arg(node.name.isEmpty() ? node.className : node.name));
            const QString word = PeekWord();
            if (word.isEmpty())
                Fail(QStringLiteral("carácter inesperado '%1'").arg(Peek()));
            if (SameWord(word, "end")) {
                ReadWord();
                return;
            }
            if (IsBlockStart(word))
                node.children.append(ReadObject(depth + 1));
            else
                node.properties.append(ReadProperty(depth));
        }
    }

    DefinitionProperty ReadProperty(int depth) {
        DefinitionProperty property;
        property.line = m_line;
        property.name = ReadDottedName();
        Expect(u'=');
        // The value's depth continues from that of the enclosing block, so blocks, lists and
        // collections share one limit.
        property.value = ReadValue(depth + 1);
        return property;
    }

    // The first character selects the reader and is still unread when that reader starts. A '+'
    // met here is the sign of a number; one that joins two texts is consumed inside
    // ReadStringValue.
    DefinitionValue ReadValue(int depth) {
        if (depth > kMaxDepth)
            Fail(QStringLiteral("anidamiento demasiado profundo"));
        SkipBlanks();
        if (AtEnd())
            Fail(QStringLiteral("fin inesperado del texto; se esperaba un valor"));
        DefinitionValue value;
        value.line = m_line;
        const QChar c = Peek();
        if (c == u'\'' || c == u'#')
            ReadStringValue(value);
        else if (c.isDigit() || c == u'-' || c == u'+' || c == u'$')
            ReadNumberValue(value);
        else if (c == u'[')
            ReadSetValue(value);
        else if (c == u'(')
            ReadListValue(value, depth);
        else if (c == u'<')
            ReadCollectionValue(value, depth);
        else if (c == u'{')
            ReadBinaryValue(value);
        else if (IsIdentStart(c))
            ReadIdentifierValue(value);
        else
            Fail(QStringLiteral("valor no válido que empieza por '%1'").arg(c));
        return value;
    }

    // 'text' pieces and #nn characters side by side form one text; a '+'
    // continues it, usually on the next line.
    void ReadStringValue(DefinitionValue& value) {
        value.kind = DefinitionValue::Kind::String;
        for (;;) {
            ReadStringPieces(value.text);
            // Without a '+' the text is complete: ('a' 'b') is a list of two texts, while ('a' +
            // 'b') holds one.
            SkipBlanks();
            if (Peek() != u'+')
                return;
            Take();
            SkipBlanks();
            if (Peek() != u'\'' && Peek() != u'#')
                Fail(QStringLiteral("se esperaba un texto después de '+'"));
        }
    }

    // No blanks are skipped between pieces, so 'a'#13'b' is one text of three characters.
    void ReadStringPieces(QString& out) {
        for (;;) {
            if (Peek() == u'\'')
                ReadQuoted(out);
            else if (Peek() == u'#')
                ReadCharCode(out);
            else
                return;
        }
    }

    void ReadQuoted(QString& out) {
        Take(); // opening quote
        for (;;) {
            // Tested before Take, so the error names the line on which the piece began. A quoted
            // piece cannot cross a line break.
            if (AtEnd() || Peek() == u'\n' || Peek() == u'\r')
                Fail(QStringLiteral("texto sin comilla de cierre"));
            const QChar c = Take();
            if (c != u'\'') {
                out += c;
            } else if (Peek() == u'\'') {
                // Two quotes in a row stand for one: 'it''s' gives it's.
                Take();
                out += u'\'';
            } else {
                return;
            }
        }
    }

    void ReadCharCode(QString& out) {
        Take(); // '#'
        const qint64 code = ReadUnsigned();
        // 10FFFF is the last Unicode code point, and D800 to DFFF are surrogates, which are no
        // characters by themselves.
        if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
            Fail(QStringLiteral("código de carácter no válido #%1").arg(code));
        const char32_t character = char32_t(code);
        // A code above FFFF becomes two QChars. The length must be given because character has no
        // terminator after it.
        out += QString::fromUcs4(&character, 1);
    }

    // Decimal digits or $hex; used by #nn and [index].
    qint64 ReadUnsigned() {
        bool hex = false;
        if (Peek() == u'$') {
            Take();
            hex = true;
        }
        const qsizetype start = m_pos;
        while (!AtEnd() && (hex ? IsHexDigit(Peek()) : Peek().isDigit()))
            Take();
        // ok stays false both when there are no digits, as in '#x', and when the number does not
        // fit 64 bits.
        bool ok = false;
        const qint64 result = m_text.mid(start, m_pos - start).toLongLong(&ok, hex ? 16 : 10);
        if (!ok)
            Fail(QStringLiteral("número no válido"));
        return result;
    }

    // Takes no sign: '[-1]' is refused because '-' is not a digit.
    qint64 ReadInteger() {
        SkipBlanks();
        return ReadUnsigned();
    }

    static bool IsHexDigit(QChar c) {
        return c.isDigit() || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    }

    // start marks the sign, so the converted literal includes it. A fraction or an exponent makes
    // the value Float even when it is whole: '1e3' is Float 1000, '1000' is Integer.
    void ReadNumberValue(DefinitionValue& value) {
        const qsizetype start = m_pos;
        if (Peek() == u'-' || Peek() == u'+')
            Take();
        if (Peek() == u'$') {
            Take();
            ReadHexNumber(value, start);
            return;
        }
        bool isFloat = false;
        while (!AtEnd() && Peek().isDigit())
            Take();
        if (Peek() == u'.' && Peek(1).isDigit()) {
            isFloat = true;
            Take();
            while (!AtEnd() && Peek().isDigit())
                Take();
        }
        // An 'e' counts as an exponent only with a digit behind it or behind its sign. The two
        // Takes below consume the 'e' and then the sign or first digit, which covers both '1e5'
        // and '1e-5'.
        if ((Peek() == u'e' || Peek() == u'E') &&
            (Peek(1).isDigit() || ((Peek(1) == u'-' || Peek(1) == u'+') && Peek(2).isDigit()))) {
            isFloat = true;
            Take();
            Take();
            while (!AtEnd() && Peek().isDigit())
                Take();
        }
        const QString literal = m_text.mid(start, m_pos - start);
        bool ok = false;
        if (isFloat) {
            value.kind = DefinitionValue::Kind::Float;
            value.number = literal.toDouble(&ok);
        } else {
            value.kind = DefinitionValue::Kind::Integer;
            value.integer = literal.toLongLong(&ok);
        }
        if (!ok)
            Fail(QStringLiteral("número no válido '%1'").arg(literal));
        // A number must not run into a name: '12abc' stops after 12 and fails at 'a', and '1e'
        // fails at the 'e' that was not taken as an exponent.
        if (!AtEnd() && IsIdentChar(Peek()))
            Fail(QStringLiteral("número no válido '%1%2'").arg(literal, Peek()));
    }

    // start points at the sign or the '$', the cursor at the first digit.
    void ReadHexNumber(DefinitionValue& value, qsizetype start) {
        const bool negative = m_text.at(start) == u'-';
        const qsizetype digits = m_pos;
        while (!AtEnd() && IsHexDigit(Peek()))
            Take();
        bool ok = false;
        const quint64 magnitude = m_text.mid(digits, m_pos - digits).toULongLong(&ok, 16);
        if (!ok || magnitude > quint64(std::numeric_limits<quint32>::max()) * 2 + 1)
            Fail(QStringLiteral("número hexadecimal no válido"));
        value.kind = DefinitionValue::Kind::Integer;
        // $FFFFFFFF style literals are 32-bit patterns (colours): keep their bits.
        const qint64 asInt =
            magnitude <= 0xFFFFFFFFull ? qint64(qint32(quint32(magnitude))) : qint64(magnitude);
        // '$FF' gives 255 and '-$10' gives -16, while '$FFFFFFFF' goes through qint32 and gives
        // -1.
        value.integer = negative ? -asInt : asInt;
    }

    // Entries are words without dots, kept in written order, duplicates included. '[]' is the
    // empty set; a comma must be followed by a name, so '[a,]' fails in ReadWord.
    void ReadSetValue(DefinitionValue& value) {
        value.kind = DefinitionValue::Kind::Set;
        Take(); // '['
        SkipBlanks();
        if (Peek() == u']') {
            Take();
            return;
        }
        for (;;) {
            value.set << ReadWord();
            SkipBlanks();
            if (Peek() == u',') {
                Take();
                continue;
            }
            Expect(u']');
            return;
        }
    }

    // Entries follow one another without commas and may be of any kind, further lists included.
    // '()' gives an empty list.
    void ReadListValue(DefinitionValue& value, int depth) {
        value.kind = DefinitionValue::Kind::List;
        Take(); // '('
        for (;;) {
            SkipBlanks();
            if (AtEnd())
                Fail(QStringLiteral("fin inesperado del texto; falta ')'"));
            if (Peek() == u')') {
                Take();
                return;
            }
            value.list.push_back(ReadValue(depth + 1));
        }
    }

    // depth is passed on unchanged, because ReadProperty adds one for the values inside the item.
    // '<>' gives no items.
    void ReadCollectionValue(DefinitionValue& value, int depth) {
        value.kind = DefinitionValue::Kind::Collection;
        Take(); // '<'
        for (;;) {
            SkipBlanks();
            if (AtEnd())
                Fail(QStringLiteral("fin inesperado del texto; falta '>'"));
            if (Peek() == u'>') {
                Take();
                return;
            }
            value.items.push_back(ReadItem(depth));
        }
    }

    // Works like a block body without child blocks: whatever is not 'end' must be a property. An
    // index after 'item' is checked for form and dropped.
    DefinitionItem ReadItem(int depth) {
        DefinitionItem item;
        item.line = m_line;
        const QString word = ReadWord();
        if (!SameWord(word, "item"))
            Fail(QStringLiteral("se esperaba 'item' y se encontró '%1'").arg(word));
        SkipBlanks();
        if (Peek() == u'[') {
            Take();
            ReadInteger();
            Expect(u']');
        }
        for (;;) {
            SkipBlanks();
            if (AtEnd())
                Fail(QStringLiteral("fin inesperado del texto; falta 'end' del elemento"));
            if (SameWord(PeekWord(), "end")) {
                ReadWord();
                return item;
            }
            item.properties.push_back(ReadProperty(depth));
        }
    }

    // Reads character by character instead of through SkipBlanks, so // is no comment between
    // braces. White space may fall anywhere, even within a byte: '{0 A0B}' gives the bytes 0A and
    // 0B.
    void ReadBinaryValue(DefinitionValue& value) {
        value.kind = DefinitionValue::Kind::Binary;
        Take(); // '{'
        QByteArray hex;
        for (;;) {
            if (AtEnd())
                Fail(QStringLiteral("fin inesperado del texto; falta '}'"));
            const QChar c = Take();
            if (c == u'}')
                break;
            if (c.isSpace())
                continue;
            if (!IsHexDigit(c))
                Fail(QStringLiteral("carácter no hexadecimal '%1' en datos binarios").arg(c));
            hex.append(char(c.unicode()));
        }
        // Two digits make one byte, and fromHex would not report an odd count.
        if (hex.size() % 2 != 0)
            Fail(QStringLiteral("datos binarios con un número impar de cifras"));
        value.binary = QByteArray::fromHex(hex);
    }

    // True and False, in any case, become Boolean with text left empty, so ToIdentifier refuses
    // them. Other names keep their spelling; what they refer to is not decided here.
    void ReadIdentifierValue(DefinitionValue& value) {
        const QString name = ReadDottedName();
        if (SameWord(name, "True") || SameWord(name, "False")) {
            value.kind = DefinitionValue::Kind::Boolean;
            value.boolean = SameWord(name, "True");
            return;
        }
        value.kind = DefinitionValue::Kind::Identifier;
        value.text = name;
    }

    // References to the caller's strings, so both must outlive the Reader.
    const QString& m_text;
    const QString& m_file;
    qsizetype m_pos = 0;
    int m_line = 1;
};

// The message gives the wanted kind and the one found but not the place; for a parsed value,
// value.line holds it.
[[noreturn]] void WrongKind(const DefinitionValue& value, const QString& wanted) {
    throw rtl::EConvertError(
        QStringLiteral("se esperaba %1 y el valor es %2").arg(wanted, value.KindName()));
}

} // namespace

// The base class gets the finished message; the parts are kept as well, so a handler can use them
// without taking the message apart.
EReadError::EReadError(const QString& fileName, int line, const QString& reason)
    : rtl::Exception(rtl::LineFaultText(fileName, line, reason)), m_fileName(fileName),
      m_line(line), m_reason(reason) {}

// The Reader lives within this one expression, so its references stay valid. Empty or blank text
// throws too, since a root block is required.
DefinitionNode ReadDefinition(const QString& text, const QString& fileName) {
    return Reader(text, fileName).ReadRoot();
}

// A Float is refused even when it is whole, such as 2.0.
qint64 DefinitionValue::ToInteger() const {
    if (kind != Kind::Integer)
        WrongKind(*this, QStringLiteral("un número entero"));
    return integer;
}

// Integers are widened; beyond 2^53 a double cannot hold every one exactly.
double DefinitionValue::ToFloat() const {
    if (kind == Kind::Integer)
        return double(integer);
    if (kind != Kind::Float)
        WrongKind(*this, QStringLiteral("un número"));
    return number;
}

bool DefinitionValue::ToBoolean() const {
    if (kind != Kind::Boolean)
        WrongKind(*this, QStringLiteral("True o False"));
    return boolean;
}

// Identifiers share the text field, so the kind check is what keeps a bare name from passing as a
// quoted text.
QString DefinitionValue::ToString() const {
    if (kind != Kind::String)
        WrongKind(*this, QStringLiteral("un texto"));
    return text;
}

QString DefinitionValue::ToIdentifier() const {
    if (kind != Kind::Identifier)
        WrongKind(*this, QStringLiteral("un nombre"));
    return text;
}

QStringList DefinitionValue::ToSet() const {
    if (kind != Kind::Set)
        WrongKind(*this, QStringLiteral("un conjunto [..]"));
    return set;
}

// Each entry goes through ToString, so a single number in the list raises and no partial result is
// returned.
QStringList DefinitionValue::ToStrings() const {
    if (kind != Kind::List)
        WrongKind(*this, QStringLiteral("una lista de textos (..)"));
    QStringList result;
    for (const DefinitionValue& item : list)
        result << item.ToString();
    return result;
}

QByteArray DefinitionValue::ToBinary() const {
    if (kind != Kind::Binary)
        WrongKind(*this, QStringLiteral("datos binarios {..}"));
    return binary;
}

QString DefinitionValue::KindName() const {
    switch (kind) {
    case Kind::Integer:
        return QStringLiteral("un número entero");
    case Kind::Float:
        return QStringLiteral("un número con decimales");
    case Kind::String:
        return QStringLiteral("un texto");
    case Kind::Identifier:
        return QStringLiteral("el nombre '%1'").arg(text);
    case Kind::Boolean:
        return QStringLiteral("un valor lógico");
    case Kind::Set:
        return QStringLiteral("un conjunto");
    case Kind::List:
        return QStringLiteral("una lista");
    case Kind::Collection:
        return QStringLiteral("una colección");
    case Kind::Binary:
        return QStringLiteral("datos binarios");
    }
    // Reached only if kind holds a value outside the enumeration.
    return {};
}

// The written name is compared whole: 'Font' does not find 'Font.Style'. Among duplicates the
// first wins. The pointer leads into properties and must not be used after that list changes.
const DefinitionProperty* DefinitionNode::FindProperty(const QString& propertyName) const {
    for (const DefinitionProperty& property : properties)
        if (property.name.compare(propertyName, Qt::CaseInsensitive) == 0)
            return &property;
    return nullptr;
}

// Depth first: a child's descendants are searched before its next sibling, so a match nested in
// the first child wins over a second child of that name. The node itself is not tested.
const DefinitionNode* DefinitionNode::FindChild(const QString& childName) const {
    for (const DefinitionNode& child : children) {
        if (child.name.compare(childName, Qt::CaseInsensitive) == 0)
            return &child;
        if (const DefinitionNode* deeper = child.FindChild(childName))
            return deeper;
    }
    return nullptr;
}

} // namespace vcl
