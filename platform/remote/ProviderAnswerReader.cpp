#include "ProviderAnswerReader.h"

#include "remote/VariantCodec.h"
#include "rtl/Exceptions.h"

#include <utility>

namespace remote {

namespace {

using Json = nlohmann::json;

// Builds one JSON value from parser events: the parts of the answer that are
// read as trees, and the odd cell that is not a plain tagged scalar.
class TreeBuilder {
public:
    bool Active() const { return active_; }

    void Start() {
        root_ = Json();
        stack_.clear();
        active_ = true;
    }
    // Starts inside an already open object (a cell met part way).
    void StartInside(Json object) {
        root_ = std::move(object);
        stack_.assign(1, &root_);
        active_ = true;
    }
    // Adds a scalar; true when it completes the tree.
    bool Add(Json value) {
        if (stack_.empty()) {
            root_ = std::move(value);
            return true;
        }
        Place(std::move(value));
        return false;
    }
    void Key(std::string key) { key_ = std::move(key); }
    void Open(Json container) {
        if (stack_.empty()) {
            root_ = std::move(container);
            stack_.push_back(&root_);
        } else {
            stack_.push_back(Place(std::move(container)));
        }
    }
    // Closes the innermost container; true when that was the root.
    bool Close() {
        stack_.pop_back();
        return stack_.empty();
    }
    Json Take() {
        active_ = false;
        return std::move(root_);
    }

private:
    // Only the innermost container grows, so the pointers to the open
    // containers above it stay valid.
    Json* Place(Json value) {
        Json& parent = *stack_.back();
        if (parent.is_array()) {
            parent.push_back(std::move(value));
            return &parent.back();
        }
        Json& slot = parent[key_];
        slot = std::move(value);
        return &slot;
    }

    Json root_;
    std::vector<Json*> stack_;
    std::string key_;
    bool active_ = false;
};

const QString kRowNotArray = QStringLiteral("una fila no tiene tantos valores como campos");

// Parser events of a provider answer. Rows and tagged scalar cells are taken
// apart on the fly; everything else goes through the tree builder.
class AnswerEvents {
public:
    ProviderAnswerText answer;
    bool Finished() const { return where_ == Where::Done; }

    bool null() { return Scalar(Json()); }
    bool boolean(bool value) { return Scalar(Json(value)); }
    bool number_integer(Json::number_integer_t value) { return Scalar(Json(value)); }
    bool number_unsigned(Json::number_unsigned_t value) { return Scalar(Json(value)); }
    bool number_float(Json::number_float_t value, const std::string&) {
        return Scalar(Json(value));
    }
    bool string(std::string& value) { return Scalar(Json(std::move(value))); }
    bool binary(Json::binary_t& value) { return Scalar(Json::binary(value)); }
    bool start_object(std::size_t) { return Open(Json::object()); }
    bool start_array(std::size_t) { return Open(Json::array()); }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        return false;
    }

    bool key(std::string& name) {
        if (tree_.Active()) {
            tree_.Key(std::move(name));
        } else if (where_ == Where::Top) {
            topKey_ = std::move(name);
        } else if (where_ == Where::Cell) {
            cellKey_ = std::move(name);
            if (cellKey_ != "t" && cellKey_ != "v")
                CellAsTree();
        }
        return true;
    }

private:
    enum class Where { Start, Top, Rows, Row, Cell, Done };

    bool Scalar(Json value) {
        if (tree_.Active()) {
            if (tree_.Add(std::move(value)))
                Complete();
            return true;
        }
        switch (where_) {
        case Where::Start:
        case Where::Done:
            return false; // the answer is no object
        case Where::Cell:
            return CellScalar(std::move(value));
        default:
            tree_.Start();
            tree_.Add(std::move(value));
            Complete();
            return true;
        }
    }

    bool CellScalar(Json value) {
        if (cellKey_ == "v") {
            payload_ = std::move(value);
            hasPayload_ = true;
        } else if (value.is_string()) {
            tag_ = value.get<std::string>();
            hasTag_ = true;
        } else { // a tag that is no text: the tree shows what is wrong
            CellAsTree();
            tree_.Add(std::move(value));
        }
        return true;
    }

    bool Open(Json container) {
        if (tree_.Active()) {
            tree_.Open(std::move(container));
            return true;
        }
        const bool isArray = container.is_array();
        switch (where_) {
        case Where::Start:
            if (isArray)
                return false;
            where_ = Where::Top;
            return true;
        case Where::Done:
            return false;
        case Where::Top:
            if (isArray && topKey_ == "rows") {
                answer.rowsAreArray = true;
                answer.rows.clear();
                where_ = Where::Rows;
                return true;
            }
            break;
        case Where::Rows:
            if (isArray) {
                answer.rows.emplace_back();
                where_ = Where::Row;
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
            CellAsTree();
            tree_.Open(std::move(container));
            return true;
        }
        tree_.Start();
        tree_.Open(std::move(container));
        return true;
    }

    bool Close() {
        if (tree_.Active()) {
            if (tree_.Close())
                Complete();
            return true;
        }
        switch (where_) {
        case Where::Top:
            where_ = Where::Done;
            break;
        case Where::Rows:
            where_ = Where::Top;
            break;
        case Where::Row:
            where_ = Where::Rows;
            break;
        case Where::Cell:
            FinishCell();
            where_ = Where::Row;
            break;
        default:
            return false;
        }
        return true;
    }

    // A value read as a tree is complete: it is a member of the answer, a row
    // that is no array, or a cell.
    void Complete() {
        Json value = tree_.Take();
        switch (where_) {
        case Where::Top:
            if (topKey_ == "error") {
                answer.error = std::move(value);
                hasError_ = true;
            } else if (topKey_ == "fields") {
                answer.fields = std::move(value);
            } else if (topKey_ == "rows") {
                answer.rowsAreArray = false;
            }
            break;
        case Where::Rows:
            NoteProblem(kRowNotArray, true);
            break;
        case Where::Row:
        case Where::Cell:
            AddCell([&] { return VariantFromWire(value); });
            where_ = Where::Row;
            break;
        default:
            break;
        }
    }

    void StartCell() {
        where_ = Where::Cell;
        cellKey_.clear();
        tag_.clear();
        hasTag_ = hasPayload_ = false;
        payload_ = Json();
    }

    // The cell is not a plain {"t":..,"v":..}: read the rest of it as a tree.
    void CellAsTree() {
        Json cell = Json::object();
        if (hasTag_)
            cell["t"] = tag_;
        if (hasPayload_)
            cell["v"] = std::move(payload_);
        tree_.StartInside(std::move(cell));
        tree_.Key(cellKey_); // the member being read goes on in the tree
    }

    void FinishCell() {
        if (!hasTag_) {
            AddCell([&] {
                return VariantFromWire(hasPayload_ ? Json{{"v", payload_}} : Json::object());
            });
            return;
        }
        AddCell([&] { return VariantFromTagged(tag_, hasPayload_ ? &payload_ : nullptr); });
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
    bool HasError() const { return hasError_; }

private:
    Where where_ = Where::Start;
    TreeBuilder tree_;
    std::string topKey_;
    std::string cellKey_;
    std::string tag_;
    bool hasTag_ = false;
    Json payload_;
    bool hasPayload_ = false;
    bool hasError_ = false;
};

} // namespace

ProviderAnswerText ReadProviderAnswer(const std::string& text) {
    AnswerEvents events;
    // A MessagePack answer opens with a map (0x80-0x8f, 0xde, 0xdf); a JSON
    // text (errors always are) with '{'.
    const auto first = text.empty() ? 0 : static_cast<unsigned char>(text.front());
    const bool packed = (first & 0xF0) == 0x80 || first == 0xDE || first == 0xDF;
    const bool parsed = Json::sax_parse(
        text, &events, packed ? Json::input_format_t::msgpack : Json::input_format_t::json);
    ProviderAnswerText answer = std::move(events.answer);
    answer.isObject = parsed && events.Finished();
    answer.hasError = events.HasError();
    return answer;
}

} // namespace remote
