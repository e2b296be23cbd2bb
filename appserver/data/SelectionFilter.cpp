/*
 * Filters and sorts the rows of an answer in memory. ApplySelection first turns the requested
 * conditions and order into Condition and SortKey records tied to column positions, then removes
 * rows and sorts what remains. Both steps reduce cells to Scalar through OfCell and compare them
 * with Compare, so a filter and a sort agree on what is equal or smaller. Condition values become
 * Scalars once, through OfCondition, and cells each time they are compared.
 */
#include "SelectionFilter.h"

#include "SqlText.h"
#include "Variant.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace appsrv {

namespace {

// A value reduced to what comparisons need.
struct Scalar {
    // Dates and booleans are numbers here too: a date is its day count, a boolean 1 or 0.
    enum class Kind { Null, Number, Text } kind = Kind::Null;
    double number = 0;
    std::string text;
    // Marks a Number as a day count, so that a text on the other side is read as a date and the
    // value itself is written as one.
    bool date = false;
};

// Cuts spaces only, not tabs or line ends; a text of nothing but spaces becomes empty.
std::string RightTrimmed(std::string text) {
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// Fifteen significant digits hide the rounding of doubles: 0.1 + 0.2 gives 0.3, and 3.0 gives 3
// without decimals.
std::string NumberText(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.15g", value);
    return text;
}

Scalar Number(double value, bool date = false) {
    Scalar s;
    s.kind = Scalar::Kind::Number;
    s.number = value;
    s.date = date;
    return s;
}

Scalar Text(std::string text) {
    Scalar s;
    s.kind = Scalar::Kind::Text;
    s.text = RightTrimmed(std::move(text));
    return s;
}

// Reads a tagged cell: t is its type, v its value. A cell without v, or whose v is neither number,
// boolean nor string, counts as null.
Scalar OfCell(const Json& cell) {
    const std::string tag = cell.value("t", "");
    const Json value = cell.contains("v") ? cell["v"] : Json();
    if (value.is_number())
        return Number(value.get<double>(), tag == "date");
    if (value.is_boolean())
        return Number(value.get<bool>() ? 1 : 0);
    if (value.is_string())
        return Text(value.get<std::string>());
    return {};
}

Scalar OfCondition(const Json& variant) {
    const BoundValue bound = ToBound(variant, db::ftUnknown);
    switch (bound.kind) {
    case BoundValue::Kind::Null:
        return {};
    // A Bool keeps its 0 or 1 in integer, so true equals a cell holding 1, just as OfCell treats
    // boolean cells.
    case BoundValue::Kind::Int:
    case BoundValue::Kind::Bool:
        return Number(static_cast<double>(bound.integer));
    case BoundValue::Kind::Real:
        return Number(bound.real);
    case BoundValue::Kind::Date:
        return Number(*DayCountFromText(bound.text), true);
    case BoundValue::Kind::Text:
    case BoundValue::Kind::Blob:
        return Text(bound.text);
    }
    return {};
}

// Gives a number only when the whole text is one: 12.5 converts, while 12abc, an empty text, inf
// and nan do not. Trailing spaces were already cut when the Scalar was made.
std::optional<double> NumberIn(const Scalar& text, bool asDate) {
    if (asDate)
        return DayCountFromText(text.text);
    char* end = nullptr;
    const double value = std::strtod(text.text.c_str(), &end);
    if (text.text.empty() || *end || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::string TextIn(const Scalar& value) {
    if (value.kind == Scalar::Kind::Text)
        return value.text;
    // A day count that has no date text falls through and is written as a plain number.
    if (value.date)
        if (const auto text = TextFromDayCount(value.number))
            return *text;
    return NumberText(value.number);
}

// Returning the difference itself as an int would lose fractions: 0.5 would become 0 and look
// equal.
int Sign(double difference) {
    return difference < 0 ? -1 : difference > 0 ? 1 : 0;
}

// <0, 0, >0; nullopt when either side is null.
std::optional<int> Compare(const Scalar& left, const Scalar& right) {
    if (left.kind == Scalar::Kind::Null || right.kind == Scalar::Kind::Null)
        return std::nullopt;
    if (left.kind == Scalar::Kind::Number && right.kind == Scalar::Kind::Number)
        return Sign(left.number - right.number);
    // With a number on one side, the text on the other is converted if it can be: 10 against the
    // text 9 compares as 10 > 9, although as texts 10 would come first. Against abc there is no
    // conversion, and both sides are compared as texts.
    if (left.kind == Scalar::Kind::Number)
        if (const auto number = NumberIn(right, left.date))
            return Sign(left.number - *number);
    if (right.kind == Scalar::Kind::Number)
        if (const auto number = NumberIn(left, right.date))
            return Sign(*number - right.number);
    // Compares byte by byte, so case counts here, unlike in LIKE: B sorts before a.
    const int order = TextIn(left).compare(TextIn(right));
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

// SQL LIKE: '%' any run, '_' one character; case folded.
bool Like(const QString& text, const QString& pattern, qsizetype t = 0, qsizetype p = 0) {
    while (p < pattern.size()) {
        const QChar c = pattern[p];
        if (c == '%') {
            // A run of % means the same as one, and skipping it whole saves a level of recursion
            // for each extra sign.
            while (p < pattern.size() && pattern[p] == '%')
                ++p;
            if (p == pattern.size())
                return true;
            // Tries the rest of the pattern at each later position. For abcb and a%b, the b at
            // position 1 matches but leaves text over, c fails, and the b at position 3 ends the
            // text, so the result is true.
            for (qsizetype from = t; from <= text.size(); ++from)
                if (Like(text, pattern, from, p))
                    return true;
            return false;
        }
        if (t >= text.size() || (c != '_' && c != text[t]))
            return false;
        ++t;
        ++p;
    }
    // The pattern has to cover the whole text: ab does not match abc.
    return t == text.size();
}

// Ignores case; when two columns share a name, the first one is taken.
std::size_t ColumnOf(const Answer& answer, const std::string& name) {
    for (std::size_t i = 0; i < answer.fields.size(); ++i)
        if (UpperAscii(answer.fields[i].name) == UpperAscii(name))
            return i;
    throw Refusal("EDatabaseError", "El campo " + name + " no existe en la consulta.");
}

// One condition, ready to test on any row. ReadCondition has already checked op against the known
// list and put it in upper case, which the exact comparisons in Holds depend on.
struct Condition {
    std::size_t column;
    std::string op;
    Scalar value;
    QString pattern;

    bool Holds(const std::vector<Json>& row) const {
        const Scalar cell = OfCell(row[column]);
        if (op == "IS NULL")
            return cell.kind == Scalar::Kind::Null;
        if (op == "IS NOT NULL")
            return cell.kind != Scalar::Kind::Null;
        if (op == "LIKE")
            return cell.kind != Scalar::Kind::Null &&
                   Like(QString::fromStdString(TextIn(cell)).toCaseFolded(), pattern);
        const auto order = Compare(cell, value);
        // As in SQL, a null on either side makes the comparison fail, <> included: a null cell is
        // not returned for <> 5.
        if (!order)
            return false;
        if (op == "=")
            return *order == 0;
        if (op == "<>")
            return *order != 0;
        if (op == "<")
            return *order < 0;
        if (op == "<=")
            return *order <= 0;
        if (op == ">")
            return *order > 0;
        // Only >= is left here, since ReadCondition lets no unknown operator through.
        return *order >= 0;
    }
};

Condition ReadCondition(const Answer& answer, const Json& condition) {
    if (!condition.is_object() || !condition.contains("field") || !condition["field"].is_string())
        throw Refusal("EDatabaseError",
                      "Una condición de la selección no tiene el formato esperado.");
    Condition out;
    out.column = ColumnOf(answer, condition["field"].get<std::string>());
    // An operator that is absent or not a string becomes an empty one, which the list below
    // refuses.
    const Json op = condition.value("op", Json(""));
    out.op = UpperAscii(op.is_string() ? op.get<std::string>() : "");
    static const std::vector<std::string> known = {"=",  "<>",   "<",       ">=",         ">",
                                                   "<=", "LIKE", "IS NULL", "IS NOT NULL"};
    // Apart from case, the spelling must match exactly: is null passes, but two blanks between the
    // words do not.
    if (std::find(known.begin(), known.end(), out.op) == known.end())
        throw Refusal("EDatabaseError",
                      "El operador '" + out.op + "' no está permitido en la selección.");
    // The null tests ignore any value sent with them. For the others a missing value counts as
    // null, so = or < then holds for no row.
    if (out.op != "IS NULL" && out.op != "IS NOT NULL") {
        out.value = OfCondition(condition.value("value", NullVariant()));
        // Folded once here rather than for each row. Trailing spaces are gone from the pattern as
        // well.
        out.pattern = QString::fromStdString(TextIn(out.value)).toCaseFolded();
    }
    return out;
}

struct SortKey {
    std::size_t column;
    bool descending;
};

std::string Trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

SortKey ReadSortKey(const Answer& answer, const Json& item) {
    if (!item.is_string())
        throw Refusal("EDatabaseError", "El orden pedido no tiene el formato esperado.");
    std::string text = Trimmed(item.get<std::string>());
    std::string direction;
    // NOM_EMPR desc is split at position 8 into the column NOM_EMPR and the direction DESC;
    // without a blank the order is ascending. All that follows the first blank is taken as the
    // direction, so a column name containing one cannot be asked for here.
    if (const std::size_t blank = text.find_first_of(" \t"); blank != std::string::npos) {
        direction = UpperAscii(Trimmed(text.substr(blank)));
        text = text.substr(0, blank);
        if (direction != "ASC" && direction != "DESC")
            throw Refusal("EDatabaseError", "El orden '" + direction + "' no es válido.");
    }
    return {ColumnOf(answer, text), direction == "DESC"};
}

// Nulls first, as the grid shows them.
int Order(const Json& left, const Json& right) {
    const Scalar a = OfCell(left), b = OfCell(right);
    const bool nullA = a.kind == Scalar::Kind::Null, nullB = b.kind == Scalar::Kind::Null;
    if (nullA || nullB)
        return nullA == nullB ? 0 : nullA ? -1 : 1;
    // Compare gives no result only when a side is null, and those cases have returned above, so
    // there is a value to read.
    return *Compare(a, b);
}

// Null stands for no conditions or no order and gives an empty list; any other value that is not
// an array is refused.
Json AsList(const Json& value) {
    if (value.is_null())
        return Json::array();
    if (!value.is_array())
        throw Refusal("EDatabaseError", "La selección o el orden no tienen el formato esperado.");
    return value;
}

} // namespace

void ApplySelection(Answer& answer, const Json& conditions, const Json& order) {
    // Every condition and sort key is read before a row is touched, so a refusal leaves the answer
    // as it was.
    std::vector<Condition> checks;
    for (const Json& condition : AsList(conditions))
        checks.push_back(ReadCondition(answer, condition));
    std::vector<SortKey> keys;
    for (const Json& item : AsList(order))
        keys.push_back(ReadSortKey(answer, item));
    if (!checks.empty())
        answer.rows.erase(std::remove_if(answer.rows.begin(), answer.rows.end(),
                                         [&](const std::vector<Json>& row) {
                                             // A row stays only if all conditions hold; there is
                                             // no OR between them.
                                             return !std::all_of(
                                                 checks.begin(), checks.end(),
                                                 [&](const Condition& c) { return c.Holds(row); });
                                         }),
                          answer.rows.end());
    if (!keys.empty())
        std::stable_sort(answer.rows.begin(), answer.rows.end(),
                         [&](const std::vector<Json>& a, const std::vector<Json>& b) {
                             // The first key that tells the two rows apart decides. A descending
                             // key turns the result round, which also puts its nulls last.
                             for (const SortKey& key : keys) {
                                 const int order = Order(a[key.column], b[key.column]);
                                 if (order != 0)
                                     return key.descending ? order > 0 : order < 0;
                             }
                             // Rows equal on every key are neither before the other, which lets
                             // the stable sort keep their order.
                             return false;
                         });
}

} // namespace appsrv
