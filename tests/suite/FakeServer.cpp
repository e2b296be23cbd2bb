/*
 * Answers remote requests from memory, so the controls under test run their real client code
 * without a network. A request enters through the channel's Post as JSON text and is recorded
 * before it is answered. It is then either filtered and sorted against the table or dispatched as
 * a method call, and the answer goes back as JSON text. The server object and its channel share
 * one state, so a test can change the table or read the recorded requests while the proxy is in
 * use.
 */
#include "FakeServer.h"

#include "rtl/DateTime.h"

#include <QRegularExpression>

namespace suitetest {

using remote::Json;

namespace {

// The type of the left value alone picks the comparison: numbers and dates compare as doubles,
// anything else as case-sensitive text.
int Compare(const rtl::Variant& a, const rtl::Variant& b) {
    if (a.IsNumeric() || rtl::VarType(a) == rtl::varDate) {
        const double x = a.ToDouble(), y = b.ToDouble();
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    return QString::compare(a.ToString(), b.ToString());
}

// Escaping the pieces between the percent signs keeps every other character literal: "%SALUD%"
// becomes "^.*SALUD.*$", while "COM%" matches only at the start.
bool Like(const QString& text, const QString& pattern) {
    QStringList pieces = pattern.split(QLatin1Char('%'));
    for (QString& piece : pieces)
        piece = QRegularExpression::escape(piece);
    const QString rx = pieces.join(QStringLiteral(".*"));
    return QRegularExpression(QStringLiteral("^") + rx + QStringLiteral("$"))
        .match(text)
        .hasMatch();
}

bool Meets(const rtl::Variant& cell, const QString& op, const rtl::Variant& value) {
    if (op == "IS NULL")
        return cell.IsNull();
    if (op == "IS NOT NULL")
        return !cell.IsNull();
    // As in SQL, a null cell fails every comparison, "<>" included, so this test has to stay ahead
    // of LIKE and Compare.
    if (cell.IsNull())
        return false;
    if (op == "LIKE")
        return Like(cell.ToString(), value.ToString());
    const int c = Compare(cell, value);
    if (op == "=")
        return c == 0;
    if (op == "<>")
        return c != 0;
    if (op == "<")
        return c < 0;
    if (op == "<=")
        return c <= 0;
    if (op == ">")
        return c > 0;
    if (op == ">=")
        return c >= 0;
    throw std::runtime_error("operador no admitido");
}

int ColumnOf(const FakeTable& table, const QString& name) {
    for (std::size_t i = 0; i < table.fields.size(); ++i)
        if (QString::fromStdString(table.fields[i]["name"].get<std::string>())
                .compare(name, Qt::CaseInsensitive) == 0)
            return int(i);
    // Callers must test for -1 before using the result as an index.
    return -1;
}

// Failures travel as an ordinary answer with an "error" object, leaving it to the client side to
// turn them into exceptions.
Json Error(const std::string& message) {
    return Json{{"error", {{"class", "Exception"}, {"message", message}}}};
}

class FakeChannel : public remote::ServerChannel {
public:
    explicit FakeChannel(std::shared_ptr<FakeState> state) : m_state(std::move(state)) {}

    std::string Post(const std::string& path, const std::string& body, const QString&) override {
        const Json request = Json::parse(body);
        // Any path other than "/provider" is taken as a method call.
        const Json answer = path == "/provider" ? Provider(request) : Call(request);
        return answer.dump();
    }
    QString Describe() const override { return QStringLiteral("servidor de prueba"); }

private:
    Json Provider(const Json& request) {
        m_state->providerRequests.push_back(request);
        const FakeTable& table = m_state->table;
        std::vector<std::vector<rtl::Variant>> rows;
        for (const auto& row : table.rows) {
            bool keep = true;
            // Conditions are joined with AND. Once one fails, the short circuit skips Meets for
            // the rest of that row.
            for (const Json& c : request.value("conditions", Json::array())) {
                const int col = ColumnOf(table, QString::fromStdString(c["field"]));
                if (col < 0)
                    return Error("columna desconocida");
                keep = keep && Meets(row[std::size_t(col)], QString::fromStdString(c["op"]),
                                     remote::VariantFromWire(c["value"]));
            }
            if (keep)
                rows.push_back(row);
        }
        const Json order = request.value("order", Json::array());
        if (!order.empty()) {
            // Only the first order entry counts. Dropping the five characters of " DESC" turns
            // "COD_ENTI DESC" into "COD_ENTI".
            QString first = QString::fromStdString(order[0]);
            const bool desc = first.endsWith(" DESC");
            const int col = ColumnOf(table, desc ? first.chopped(5) : first);
            // Equal keys keep their table order in both directions. Testing c > 0 for descending,
            // rather than negating the ascending test, keeps equal rows equivalent, as the sort
            // requires.
            std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
                const int c = Compare(a[std::size_t(col)], b[std::size_t(col)]);
                return desc ? c > 0 : c < 0;
            });
        }
        Json out{{"fields", table.fields}, {"rows", Json::array()}};
        for (const auto& row : rows) {
            Json r = Json::array();
            for (const auto& cell : row)
                r.push_back(remote::VariantToWire(cell));
            out["rows"].push_back(r);
        }
        return out;
    }

    Json Call(const Json& request) {
        m_state->calls.push_back(request);
        const std::string method = request["method"];
        // A copy, because the methods write their output slots into it and return the whole list,
        // which is how by-reference arguments get back to the caller.
        Json args = request["args"];
        // With notesMethod off, "Notas" falls through to the unknown method error, like a server
        // that lacks it.
        if (method == "Notas" && m_state->notesMethod)
            return Notes(args);
        if (method == "Eco") {
            // Doubles the input into the output and names itself in the error text.
            const rtl::Variant in = remote::VariantFromWire(args[0]);
            args[1] = remote::VariantToWire(rtl::Variant(in.ToInteger() * 2));
            args[2] = remote::VariantToWire(rtl::Variant(QStringLiteral("eco")));
            // An input of 21 gives 42 in slot 1, "eco" in slot 2 and 7 as the result.
            return Json{{"result", remote::VariantToWire(rtl::Variant(7))}, {"args", args}};
        }
        return Error("Método remoto desconocido: " + method);
    }

    Json Notes(Json args) {
        const rtl::Variant in = remote::VariantFromWire(args[0]);
        const QString action = in[0].ToString();
        const QString form = in[2].ToString();
        // Indexing creates an empty list for a form not seen before, so asking for its notes
        // answers zero rows instead of failing.
        auto& list = m_state->notes[form];
        // The fixed date keeps the answer predictable. Any other action just reads the list.
        if (action == "AGREGAR")
            list.push_back({QStringLiteral("2026-12-26"), in[3].ToString()});
        Json rows = Json::array();
        for (const auto& [when, text] : list)
            rows.push_back(
                remote::VariantToWire(rtl::VarArrayOf({rtl::Variant(when), rtl::Variant(text)})));
        // The outer array is built by hand in wire form because its rows are already encoded.
        args[1] = Json{{"t", "array"}, {"v", rows}};
        return Json{{"result", remote::VariantToWire(rtl::Variant(0))}, {"args", args}};
    }

    std::shared_ptr<FakeState> m_state;
};

} // namespace

// The header declares m_state before m_proxy, so the state exists when the channel takes its share
// of it. The table filled in afterwards is visible to the channel too.
FakeServer::FakeServer(vcl::TComponent* owner)
    : TCustomRemoteServer(owner), m_state(std::make_shared<FakeState>()),
      m_proxy(std::make_unique<FakeChannel>(m_state)) {
    m_state->table = EntitiesTable();
}

FakeTable EntitiesTable() {
    FakeTable t;
    t.fields = Json::array({
        {{"name", "COD_EMPR"}, {"type", "ftSmallint"}, {"size", 0}, {"required", true}},
        {{"name", "COD_ENTI"}, {"type", "ftInteger"}, {"size", 0}, {"required", true}},
        {{"name", "NOM_ENTI"}, {"type", "ftString"}, {"size", 40}, {"required", false}},
        {{"name", "FEC_ALTA"}, {"type", "ftDate"}, {"size", 0}, {"required", false}},
        {{"name", "act_usua"}, {"type", "ftString"}, {"size", 10}, {"required", false}},
        {{"name", "nom_prov"}, {"type", "ftString"}, {"size", 40}, {"required", false}},
    });
    auto row = [](int empr, int enti, const char* name, int year, const char* prov) {
        // The cells must follow the order of the field definitions, since ColumnOf returns a
        // position that is used to index the row.
        return std::vector<rtl::Variant>{
            rtl::Variant(qint16(empr)),
            rtl::Variant(enti),
            rtl::Variant(QString(name)),
            rtl::Variant::FromDate(rtl::EncodeDate(quint16(year), 1, 15)),
            rtl::Variant(QStringLiteral("ADMIN")),
            prov ? rtl::Variant(QString(prov)) : rtl::Variant::Null()};
    };
    // Entity 20 is the one row with a null nom_prov, and entity code 10 exists in both companies,
    // so a missing company restriction shows up in the results.
    t.rows = {row(1, 10, "SALUD TOTAL", 2020, "NORTE"), row(1, 20, "COMFAMA", 2021, nullptr),
              row(1, 30, "SALUDCOOP", 2022, "SUR"), row(2, 10, "OTRA EMPRESA", 2020, "NORTE")};
    return t;
}

} // namespace suitetest
