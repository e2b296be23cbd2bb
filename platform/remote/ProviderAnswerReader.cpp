#include "ProviderAnswerReader.h"

#include "remote/MessagePackReader_p.h"
#include "remote/VariantCodec.h"
#include "remote/VariantCodec_p.h"
#include "rtl/Exceptions.h"

#include <algorithm>
#include <utility>

namespace remote {

namespace {

using Json = nlohmann::json;

// Builds one JSON value from parser events: the parts of the answer that are
// read as trees, and the odd cell that is not a plain tagged scalar.
class TreeBuilder {
public:
    bool Active() const { return m_active; }

    void Start() {
        m_root = Json();
        m_stack.clear();
        m_active = true;
    }
    // Starts inside an already open object (a cell met part way).
    void StartInside(Json object) {
        m_root = std::move(object);
        m_stack.assign(1, &m_root);
        m_active = true;
    }
    // Adds a scalar; true when it completes the tree.
    bool Add(Json value) {
        if (m_stack.empty()) {
            m_root = std::move(value);
            return true;
        }
        Place(std::move(value));
        return false;
    }
    void Key(std::string key) { m_key = std::move(key); }
    void Open(Json container) {
        if (m_stack.empty()) {
            m_root = std::move(container);
            m_stack.push_back(&m_root);
        } else {
            m_stack.push_back(Place(std::move(container)));
        }
    }
    // Closes the innermost container; true when that was the root.
    bool Close() {
        m_stack.pop_back();
        return m_stack.empty();
    }
    Json Take() {
        m_active = false;
        return std::move(m_root);
    }

private:
    // Only the innermost container grows, so the pointers to the open
    // containers above it stay valid.
    Json* Place(Json value) {
        Json& parent = *m_stack.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        Json& slot = parent[m_key];
        slot = std::move(value);
        return &slot;
    }

    Json m_root;
    std::vector<Json*> m_stack;
    std::string m_key;
    bool m_active = false;
};

const QString kRowNotArray = QStringLiteral("una fila no tiene tantos valores como campos");

// Parser events of a provider answer. Rows and tagged scalar cells are taken
// apart on the fly, their scalars kept as they come; everything else goes
// through the tree builder.
class AnswerEvents {
public:
    // `bytes`: the answer's length, which bounds what a count announced in
    // it may reserve.
    explicit AnswerEvents(std::size_t bytes) : m_bytes(bytes) {}

    ProviderAnswerText answer;
    bool Finished() const { return m_where == Where::Done; }

    bool null() {
        WireScalar& slot = Slot();
        slot.kind = WireScalar::Kind::Null;
        return Stored(slot);
    }
    bool boolean(bool value) {
        WireScalar& slot = Slot();
        slot.kind = WireScalar::Kind::Boolean;
        slot.boolean = value;
        return Stored(slot);
    }
    bool number_integer(Json::number_integer_t value) {
        WireScalar& slot = Slot();
        slot.kind = WireScalar::Kind::Integer;
        slot.integer = value;
        return Stored(slot);
    }
    bool number_unsigned(Json::number_unsigned_t value) {
        WireScalar& slot = Slot();
        slot.kind = WireScalar::Kind::Unsigned;
        slot.count = value;
        return Stored(slot);
    }
    bool number_float(Json::number_float_t value, const std::string&) {
        WireScalar& slot = Slot();
        slot.kind = WireScalar::Kind::Float;
        slot.real = value;
        return Stored(slot);
    }
    bool string(std::string& value) {
        if (InPlainCell() && m_cellKey == CellKey::Tag) {
            m_tag.assign(value);
            m_hasTag = true;
            return true;
        }
        WireScalar& slot = Slot();
        slot.kind = WireScalar::Kind::String;
        slot.text.assign(value);
        return Stored(slot);
    }
    bool binary(Json::binary_t& value) {
        WireScalar& slot = Slot();
        slot.kind = WireScalar::Kind::Binary;
        slot.binary = value;
        return Stored(slot);
    }
    bool start_object(std::size_t) { return Open(false, kUnknownSize); }
    bool start_array(std::size_t elements) { return Open(true, elements); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        return false;
    }

    bool key(std::string& name) {
        if (m_tree.Active()) {
            m_tree.Key(std::move(name));
        } else if (m_where == Where::Top) {
            m_topKey.assign(name);
        } else if (m_where == Where::Cell) {
            if (name == "t") {
                m_cellKey = CellKey::Tag;
            } else if (name == "v") {
                m_cellKey = CellKey::Payload;
            } else {
                CellAsTree(std::move(name));
            }
        }
        return true;
    }

private:
    enum class Where { Start, Top, Rows, Row, Cell, Done };
    // The member of a plain cell being read.
    enum class CellKey { Tag, Payload };
    static constexpr std::size_t kUnknownSize = static_cast<std::size_t>(-1);

    // A {"t":..,"v":..} cell read member by member, no tree open in it.
    bool InPlainCell() const { return m_where == Where::Cell && !m_tree.Active(); }

    // Where a scalar goes: straight into the cell's payload when it is one,
    // else aside for Scalar().
    WireScalar& Slot() {
        return InPlainCell() && m_cellKey == CellKey::Payload ? m_payload : m_scalar;
    }
    bool Stored(const WireScalar& slot) {
        if (&slot == &m_payload) {
            m_hasPayload = true;
            return true;
        }
        return Scalar();
    }

    // A scalar outside a cell's payload, in m_scalar.
    bool Scalar() {
        if (m_tree.Active()) {
            if (m_tree.Add(m_scalar.ToJson()))
                Complete();
            return true;
        }
        switch (m_where) {
        case Where::Start:
        case Where::Done:
            return false; // the answer is no object
        case Where::Cell: // a tag that is no text: the tree shows what is wrong
            CellAsTree(KeyText());
            m_tree.Add(m_scalar.ToJson());
            return true;
        default:
            m_tree.Start();
            m_tree.Add(m_scalar.ToJson());
            Complete();
            return true;
        }
    }

    std::string KeyText() const { return m_cellKey == CellKey::Tag ? "t" : "v"; }

    // A count the answer announces (MessagePack does), as far as its bytes
    // could hold it: each item takes at least one.
    std::size_t Expected(std::size_t elements) const {
        return elements == kUnknownSize ? 0 : std::min(elements, m_bytes);
    }

    bool Open(bool isArray, std::size_t elements) {
        if (m_tree.Active()) {
            m_tree.Open(isArray ? Json::array() : Json::object());
            return true;
        }
        switch (m_where) {
        case Where::Start:
            if (isArray)
                return false;
            m_where = Where::Top;
            return true;
        case Where::Done:
            return false;
        case Where::Top:
            if (isArray && m_topKey == "rows") {
                answer.rowsAreArray = true;
                answer.rows.clear();
                answer.rows.reserve(Expected(elements));
                m_where = Where::Rows;
                return true;
            }
            break;
        case Where::Rows:
            if (isArray) {
                answer.rows.emplace_back().reserve(Expected(elements));
                m_where = Where::Row;
                return true;
            }
            break;
        case Where::Row:
            if (!isArray) {
                StartCell();
                return true;
            }
            break;
        case Where::Cell:
            CellAsTree(KeyText());
            m_tree.Open(isArray ? Json::array() : Json::object());
            return true;
        }
        m_tree.Start();
        m_tree.Open(isArray ? Json::array() : Json::object());
        return true;
    }

    bool Close() {
        if (m_tree.Active()) {
            if (m_tree.Close())
                Complete();
            return true;
        }
        switch (m_where) {
        case Where::Top:
            m_where = Where::Done;
            break;
        case Where::Rows:
            m_where = Where::Top;
            break;
        case Where::Row:
            m_where = Where::Rows;
            break;
        case Where::Cell:
            FinishCell();
            m_where = Where::Row;
            break;
        default:
            return false;
        }
        return true;
    }

    // A value read as a tree is complete: it is a member of the answer, a row
    // that is no array, or a cell.
    void Complete() {
        Json value = m_tree.Take();
        switch (m_where) {
        case Where::Top:
            if (m_topKey == "error") {
                answer.error = std::move(value);
                m_hasError = true;
            } else if (m_topKey == "fields") {
                answer.fields = std::move(value);
            } else if (m_topKey == "rows") {
                answer.rowsAreArray = false;
            }
            break;
        case Where::Rows:
            NoteProblem(kRowNotArray, true);
            break;
        case Where::Row:
        case Where::Cell:
            AddCell([&] { return VariantFromWire(value); });
            m_where = Where::Row;
            break;
        default:
            break;
        }
    }

    void StartCell() {
        m_where = Where::Cell;
        m_cellKey = CellKey::Tag;
        m_tag.clear();
        m_hasTag = m_hasPayload = false;
        m_payload.kind = WireScalar::Kind::Null;
    }

    // The cell is not a plain {"t":..,"v":..}: read the rest of it as a tree,
    // from its member `key` on.
    void CellAsTree(std::string key) {
        Json cell = Json::object();
        if (m_hasTag)
            cell["t"] = m_tag;
        if (m_hasPayload)
            cell["v"] = m_payload.ToJson();
        m_tree.StartInside(std::move(cell));
        m_tree.Key(std::move(key)); // the member being read goes on in the tree
    }

    void FinishCell() {
        if (!m_hasTag) {
            AddCell([&] {
                return VariantFromWire(m_hasPayload ? Json{{"v", m_payload.ToJson()}}
                                                    : Json::object());
            });
            return;
        }
        AddCell([&] { return VariantFromTagged(m_tag, m_hasPayload ? &m_payload : nullptr); });
    }

    template <typename Convert> void AddCell(Convert convert) {
        if (answer.rows.empty())
            answer.rows.emplace_back();
        try {
            answer.rows.back().push_back(convert());
        } catch (const rtl::EConvertError& e) {
            answer.rows.back().emplace_back();
            NoteProblem(e.Message(), false);
        }
    }

    void NoteProblem(const QString& problem, bool rowNotArray) {
        if (!answer.problem.isEmpty())
            return;
        answer.problem = problem;
        answer.rowNotArray = rowNotArray;
    }

public:
    bool HasError() const { return m_hasError; }

private:
    std::size_t m_bytes;
    Where m_where = Where::Start;
    TreeBuilder m_tree;
    std::string m_topKey;
    CellKey m_cellKey = CellKey::Tag;
    std::string m_tag;
    bool m_hasTag = false;
    WireScalar m_scalar;  // a scalar outside a cell's payload
    WireScalar m_payload; // the cell's "v"
    bool m_hasPayload = false;
    bool m_hasError = false;
};

} // namespace

ProviderAnswerText ReadProviderAnswer(const std::string& text) {
    AnswerEvents events(text.size());
    // A MessagePack answer opens with a map (0x80-0x8f, 0xde, 0xdf); a JSON
    // text (errors always are) with '{'.
    const auto first = text.empty() ? 0 : static_cast<unsigned char>(text.front());
    const bool packed = (first & 0xF0) == 0x80 || first == 0xDE || first == 0xDF;
    const bool parsed = packed ? ReadMessagePack(text, events) : Json::sax_parse(text, &events);
    ProviderAnswerText answer = std::move(events.answer);
    answer.isObject = parsed && events.Finished();
    answer.hasError = events.HasError();
    return answer;
}

} // namespace remote
