// Shared shapes of the data side: bound values, answer fields and the runner interface.
#pragma once

#include "SuiteData.h"

#include "db/FieldTypes.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

namespace appsrv {

// A parameter value ready to bind; dates travel as canonical text "YYYY-MM-DD HH:MM:SS".
struct BoundValue {
    enum class Kind { Null, Int, Real, Text, Date, Blob, Bool };
    Kind kind = Kind::Null;
    long long integer = 0;
    double real = 0;
    std::string text; // Text, Date (canonical) and Blob (raw bytes)

    static BoundValue Null() { return {}; }
    static BoundValue Int(long long v) { return {Kind::Int, v, 0, {}}; }
    static BoundValue Real(double v) { return {Kind::Real, 0, v, {}}; }
    static BoundValue Text(std::string v) { return {Kind::Text, 0, 0, std::move(v)}; }
    static BoundValue Date(std::string canonical) {
        return {Kind::Date, 0, 0, std::move(canonical)};
    }
    static BoundValue Blob(std::string bytes) { return {Kind::Blob, 0, 0, std::move(bytes)}; }
    static BoundValue Bool(bool v) { return {Kind::Bool, v ? 1 : 0, 0, {}}; }
};

struct FieldDef {
    std::string name;
    db::TFieldType type = db::ftUnknown; // ftUnknown: not known yet (an expression's column)
    int size = 0;
    bool required = false;
};

// What an answer's values weigh against the answer size limit: their bytes
// and a little for each value's tag.
constexpr long long kAnswerBytesPerValue = 16;

// The refusal of an answer over the size limit, checked while its rows are read.
inline Refusal AnswerTooLarge(long long limit) {
    return Refusal("EDatabaseError", "La respuesta del proveedor pasa de " + std::to_string(limit) +
                                         " bytes, el máximo del servidor: acote la consulta.");
}

struct Answer {
    std::vector<FieldDef> fields;
    std::vector<std::vector<Json>> rows; // tagged variants
};

// What a provider statement may touch and whose rows it sees; the server's
// own statements (untrusted false) run as the server.
struct ReadPolicy {
    bool untrusted = false;
    std::set<std::string> tables; // upper case
    std::string provider;
    std::vector<int> companies; // the session's: the only company rows a provider sees
};

// Whose rows one of the server's own writes may change: the engine holds the
// write to them where it can (row security on PostgreSQL).
struct WriteScope {
    std::string user; // upper case, trimmed
    std::vector<int> companies;
};

// One engine's way of running statements on the calling thread's connection. Statement
// texts use positional markers ?1.. (SQLite) or $1.. (PostgreSQL), see MarkerSymbol.
class QueryRunner {
public:
    virtual ~QueryRunner() = default;
    virtual char MarkerSymbol() const = 0;
    // Runs one read-only statement.
    virtual Answer Select(const std::string& sql, const std::vector<BoundValue>& values,
                          const ReadPolicy& policy) = 0;
    // The same as the provider's answer text {"fields":[...],"rows":[...]} (or
    // that tree in MessagePack), for a runner that writes it straight from the
    // rows; nullopt: use Select.
    virtual std::optional<std::string> SelectText(const std::string&,
                                                  const std::vector<BoundValue>&, const ReadPolicy&,
                                                  bool /*messagePack*/) {
        return std::nullopt;
    }
    // Runs one of our own writing statements in a transaction; returns the rows changed.
    virtual long long Execute(const std::string& sql, const std::vector<BoundValue>& values,
                              const WriteScope* scope = nullptr) = 0;
};

} // namespace appsrv
