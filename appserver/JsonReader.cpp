/*
 * Turns JSON text into a tree without recursion, so deep nesting costs entries in a vector and not
 * call stack. ReadJson builds one Reader per text; its Read loop lets Value fill one slot at a
 * time and keeps the containers still open as a stack of pointers into the caller's tree. The
 * parsing methods share one cursor that only moves forward, each leaving it just past what it
 * accepted. A refusal travels up as false, null or -1 and ends the whole read, with the tree left
 * partly built.
 */
#include "JsonReader.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>
#include <vector>

namespace appsrv {

namespace {

// The four blanks JSON allows. The standard isspace would also take form feeds and vertical tabs,
// and it depends on the locale.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// U+00F1 gives 0xC0 | 3 = C3, then 0x80 | 0x31 = B1. Escape has already refused lone surrogates
// and joined pairs, so the value is at most 0x10FFFF and four bytes suffice.
void AppendUtf8(std::string& out, unsigned codepoint) {
    if (codepoint < 0x80) {
        out += static_cast<char>(codepoint);
    } else if (codepoint < 0x800) {
        out += static_cast<char>(0xC0 | (codepoint >> 6));
        out += static_cast<char>(0x80 | (codepoint & 0x3F));
    } else if (codepoint < 0x10000) {
        out += static_cast<char>(0xE0 | (codepoint >> 12));
        out += static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codepoint & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (codepoint >> 18));
        out += static_cast<char>(0x80 | ((codepoint >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((codepoint >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (codepoint & 0x3F));
    }
}

// Decimal text read the same whatever the process's locale says.
double DecimalValue(const char* first, const char* last) {
    // Created once, on the first call, and kept for the life of the process. Under a locale with a
    // decimal comma, plain strtod would stop at the point and read "1.5" as 1.
    static const locale_t cLocale = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    // strtod_l needs a closing zero, which a slice of the request text does not have.
    const std::string text(first, last);
    return strtod_l(text.c_str(), nullptr, cLocale);
}

// Good for one text. It holds only pointers, so the text and the root given to Read must stay in
// place until Read returns.
class Reader {
public:
    explicit Reader(std::string_view text) : m_at(text.data()), m_end(text.data() + text.size()) {}

    // For {"a":[1,2]} Value opens the object and hands back the slot of "a", then opens the array
    // there and hands back its first item. The 1 is stored, the comma adds a second item for the
    // 2, and "]" and "}" each pop one container. With none open, the text must end.
    bool Read(Json& root) {
        SkipMark();
        if (!m_ok)
            return false;
        Json* slot = &root;
        for (;;) {
            Json* next = nullptr;
            if (!Value(*slot, next))
                return false;
            if (next) { // a container opened: its first member or item comes next
                slot = next;
                continue;
            }
            // After a value: the enclosing containers go on or close.
            for (;;) {
                // This loop closes several containers in a row, as in "]]}", without going back to
                // Value; only a comma leaves it for another value.
                SkipBlanks();
                if (m_open.empty()) // the library's parser takes a zero byte for the end
                    return m_at == m_end || *m_at == '\0';
                Json& container = *m_open.back();
                if (m_at == m_end)
                    return false;
                const char c = *m_at++;
                if (c == ',') {
                    // A comma promises another element, so trailing commas are refused: MemberSlot
                    // finds no quote before "}", and for an array Value hands the "]" to Number,
                    // which fails.
                    slot = container.is_object() ? MemberSlot(container) : &Item(container);
                    if (!slot)
                        return false;
                    break;
                }
                if (c != (container.is_object() ? '}' : ']'))
                    return false;
                m_open.pop_back();
            }
        }
    }

private:
    // A UTF-8 byte-order mark may open the text; a broken one is refused.
    void SkipMark() {
        if (m_at == m_end || static_cast<unsigned char>(*m_at) != 0xEF)
            return;
        if (m_end - m_at >= 3 && static_cast<unsigned char>(m_at[1]) == 0xBB &&
            static_cast<unsigned char>(m_at[2]) == 0xBF) {
            m_at += 3;
        } else {
            // SkipMark returns nothing, so the refusal reaches Read through this flag.
            m_ok = false;
        }
    }

    void SkipBlanks() {
        while (m_at != m_end && IsBlank(*m_at))
            ++m_at;
    }

    // One value into `slot`. A container that is not empty is opened and left
    // for Read to fill, from the slot put in `next`.
    bool Value(Json& slot, Json*& next) {
        SkipBlanks();
        if (m_at == m_end)
            return false;
        switch (*m_at) {
        case '{': {
            ++m_at;
            // The assignment also discards whatever an earlier member of the same name left in
            // this slot.
            slot = Json::object();
            SkipBlanks();
            // An empty container is complete at once: it never enters m_open, and `next` stays
            // null, so Read goes on as after a plain value.
            if (m_at != m_end && *m_at == '}') {
                ++m_at;
                return true;
            }
            m_open.push_back(&slot);
            next = MemberSlot(slot);
            return next != nullptr;
        }
        case '[': {
            ++m_at;
            slot = Json::array();
            SkipBlanks();
            if (m_at != m_end && *m_at == ']') {
                ++m_at;
                return true;
            }
            m_open.push_back(&slot);
            // The null item is added before its value is read; Value then overwrites it or fails
            // the whole read.
            next = &Item(slot);
            return true;
        }
        case '"': {
            ++m_at;
            std::string text;
            if (!Text(text))
                return false;
            slot = std::move(text);
            return true;
        }
        case 't':
            return Literal("true", Json(true), slot);
        case 'f':
            return Literal("false", Json(false), slot);
        case 'n':
            return Literal("null", Json(), slot);
        // Every other byte lands here, stray punctuation included; Number refuses what starts with
        // neither a minus nor a digit.
        default:
            return Number(slot);
        }
    }

    // The member name and its colon; the slot its value goes into.
    Json* MemberSlot(Json& object) {
        SkipBlanks();
        if (m_at == m_end || *m_at != '"')
            return nullptr;
        ++m_at;
        std::string name;
        if (!Text(name))
            return nullptr;
        SkipBlanks();
        if (m_at == m_end || *m_at != ':')
            return nullptr;
        ++m_at;
        // A repeated name keeps its last value, as the library's parser does.
        return &object[name];
    }

    // Only the innermost container grows, so pointers to those around it stay valid.
    static Json& Item(Json& array) {
        array.push_back(Json());
        return array.back();
    }

    // The length is checked first so the view cannot run past the end. What follows the word is
    // not looked at here: in "truex" the x is refused by Read, which wants a comma, a bracket or
    // the end.
    bool Literal(std::string_view word, Json value, Json& slot) {
        if (static_cast<std::size_t>(m_end - m_at) < word.size() ||
            std::string_view(m_at, word.size()) != word)
            return false;
        m_at += word.size();
        slot = std::move(value);
        return true;
    }

    // -?(0|[1-9][0-9]*)(.[0-9]+)?([eE][+-]?[0-9]+)? ; an integer is unsigned,
    // else signed, as far as it fits, else a number with a fraction.
    bool Number(Json& slot) {
        const char* first = m_at;
        const bool negative = *m_at == '-';
        if (negative)
            ++m_at;
        if (m_at == m_end || !IsDigit(*m_at))
            return false;
        // A leading zero ends the integer part, so "012" yields 0 here and Read then refuses the
        // 1.
        if (*m_at == '0') {
            ++m_at;
        } else {
            while (m_at != m_end && IsDigit(*m_at))
                ++m_at;
        }
        // The spelling decides the type, not the value: 1.0 and 1e2 become doubles although they
        // are whole.
        bool integer = true;
        if (m_at != m_end && *m_at == '.') {
            integer = false;
            ++m_at;
            if (m_at == m_end || !IsDigit(*m_at))
                return false;
            while (m_at != m_end && IsDigit(*m_at))
                ++m_at;
        }
        if (m_at != m_end && (*m_at == 'e' || *m_at == 'E')) {
            integer = false;
            ++m_at;
            if (m_at != m_end && (*m_at == '+' || *m_at == '-'))
                ++m_at;
            if (m_at == m_end || !IsDigit(*m_at))
                return false;
            while (m_at != m_end && IsDigit(*m_at))
                ++m_at;
        }
        // 5 is stored unsigned and -5 signed. Digits that overflow the integer type make
        // from_chars report an error, and the number falls through to the double below, losing
        // precision instead of being refused.
        if (integer) {
            if (negative) {
                Json::number_integer_t value = 0;
                if (std::from_chars(first, m_at, value).ec == std::errc()) {
                    slot = value;
                    return true;
                }
            } else {
                Json::number_unsigned_t value = 0;
                if (std::from_chars(first, m_at, value).ec == std::errc()) {
                    slot = value;
                    return true;
                }
            }
        }
        const double value = DecimalValue(first, m_at);
        // 1e400 overflows to infinity and is refused.
        if (!std::isfinite(value))
            return false;
        slot = value;
        return true;
    }

    // A text after its opening quote, up to and past its closing one.
    bool Text(std::string& out) {
        // Each turn copies a run of plain bytes, possibly empty, and then deals with the byte that
        // stopped it. For ab\nc" it appends "ab", the newline from Escape, then "c", and ends past
        // the quote.
        for (;;) {
            const char* run = m_at;
            while (m_at != m_end) {
                // Unsigned, because with a signed char the bytes from 0x80 up would be negative
                // and count as control characters.
                const auto c = static_cast<unsigned char>(*m_at);
                if (c < 0x20 || c == '"' || c == '\\' || c >= 0x80)
                    break;
                ++m_at;
            }
            out.append(run, static_cast<std::size_t>(m_at - run));
            if (m_at == m_end)
                return false;
            const auto c = static_cast<unsigned char>(*m_at);
            if (c == '"') {
                ++m_at;
                return true;
            }
            // Raw control characters, tabs and line breaks among them, are accepted only in
            // escaped form.
            if (c < 0x20)
                return false;
            if (c == '\\') {
                ++m_at;
                if (!Escape(out))
                    return false;
            } else if (!Utf8Sequence(out)) {
                return false;
            }
        }
    }

    // Starts just after the backslash and appends the one character the escape stands for.
    bool Escape(std::string& out) {
        if (m_at == m_end)
            return false;
        switch (*m_at++) {
        case '"':
            out += '"';
            return true;
        case '\\':
            out += '\\';
            return true;
        case '/':
            out += '/';
            return true;
        case 'b':
            out += '\b';
            return true;
        case 'f':
            out += '\f';
            return true;
        case 'n':
            out += '\n';
            return true;
        case 'r':
            out += '\r';
            return true;
        case 't':
            out += '\t';
            return true;
        case 'u':
            break;
        default:
            return false;
        }
        // A low surrogate cannot come first, so it is refused along with bad digits.
        int unit = HexUnit();
        if (unit < 0 || (unit >= 0xDC00 && unit <= 0xDFFF))
            return false;
        unsigned codepoint = static_cast<unsigned>(unit);
        if (unit >= 0xD800 && unit <= 0xDBFF) { // the high half of a pair: the low one follows
            if (m_end - m_at < 2 || m_at[0] != '\\' || m_at[1] != 'u')
                return false;
            m_at += 2;
            // A failed HexUnit gives -1, which the range test below refuses as well.
            const int low = HexUnit();
            if (low < 0xDC00 || low > 0xDFFF)
                return false;
            // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            codepoint =
                0x10000 + ((codepoint - 0xD800) << 10) + static_cast<unsigned>(low - 0xDC00);
        }
        AppendUtf8(out, codepoint);
        return true;
    }

    // Four hex digits; -1 when they are not.
    int HexUnit() {
        if (m_end - m_at < 4)
            return -1;
        int unit = 0;
        for (int i = 0; i < 4; ++i) {
            const int digit = HexValue(m_at[i]);
            if (digit < 0)
                return -1;
            // "00F1" runs through 0, 0, 15 and 241. The cursor moves only after all four digits
            // have proved good.
            unit = unit * 16 + digit;
        }
        m_at += 4;
        return unit;
    }

    // One well-formed UTF-8 sequence (no overlong forms, no surrogates,
    // nothing past U+10FFFF), copied as it is.
    bool Utf8Sequence(std::string& out) {
        const auto lead = static_cast<unsigned char>(*m_at);
        int continuations = 0;
        unsigned char low = 0x80, high = 0xBF; // the range of the second byte
        // 80 to BF can only continue a sequence, and C0 and C1 could only start overlong forms, so
        // leads begin at C2.
        if (lead >= 0xC2 && lead <= 0xDF) {
            continuations = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            continuations = 2;
            // After E0 a second byte below A0 would be an overlong form; after ED one above 9F
            // would be a surrogate. F0 and F4 below narrow the range likewise, against overlong
            // forms and values past U+10FFFF.
            if (lead == 0xE0)
                low = 0xA0;
            else if (lead == 0xED)
                high = 0x9F;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            continuations = 3;
            if (lead == 0xF0)
                low = 0x90;
            else if (lead == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        // The lead byte counts too: a sequence with two continuations needs three bytes left, so
        // two are refused.
        if (m_end - m_at <= continuations)
            return false;
        for (int i = 1; i <= continuations; ++i) {
            const auto c = static_cast<unsigned char>(m_at[i]);
            if (c < (i == 1 ? low : 0x80) || c > (i == 1 ? high : 0xBF))
                return false;
        }
        out.append(m_at, static_cast<std::size_t>(continuations + 1));
        m_at += continuations + 1;
        return true;
    }

    const char* m_at;
    const char* m_end;
    bool m_ok = true;
    std::vector<Json*> m_open; // the containers being filled, innermost last
};

} // namespace

// The view is needed only during the call, since names and texts are copied into the tree.
bool ReadJson(std::string_view text, Json& out) {
    return Reader(text).Read(out);
}

} // namespace appsrv
