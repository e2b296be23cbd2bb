#pragma once
// The dataset filter: a small expression over the columns of a row, parsed
// once when the filter takes effect and evaluated for every row.

#include "rtl/Variant.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace db {

class FilterExpression {
public:
    // Answers the column of a field name, or -1 when the dataset has none.
    using ColumnResolver = std::function<int(const QString& fieldName)>;

    // A text that is no valid filter, or names an unknown field, raises
    // rtl::EDatabaseError with the reason. An empty text matches every row.
    static std::unique_ptr<FilterExpression> Parse(const QString& text,
                                                   const ColumnResolver& resolve);
    ~FilterExpression();

    // A comparison with Null (or one that cannot compare) does not match.
    bool Matches(const std::vector<rtl::Variant>& row) const;

    struct Node;

private:
    FilterExpression() = default;
    std::unique_ptr<Node> m_root;
};

} // namespace db
