#pragma once
// Expressions of layouts: the inserts "[...]" of text boxes, group conditions,
// highlight conditions and the expressions of layout scripts.
//
//   operands   numbers, 'text' (with '' for a quote), names (PAGE#, gStRangFec),
//              fields  Dataset."FIELD" or Dataset.FIELD, angle references
//              <LINE>, <Dataset."FIELD">, function calls Name(args)
//   operators  not, unary -, * / div mod, + -, = <> < <= > >=, and, or
//              (comparisons bind tighter than and/or, so "a > 0 and b > 0" needs
//              no parentheses)
//   functions  IIF(c, a, b), ROUND(x), ABS(x), TRIM(s), UPPERCASE(s),
//              LOWERCASE(s), LENGTH(s), COUNT(BandName)

#include "reportengine/ReportValue.h"
#include "rtl/Exceptions.h"

#include <QString>

#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

namespace report {

// A failure of a layout: bad expression, bad script, unknown object. The
// message is for the user; the place of the fault is in its fields.
using ReportError = rtl::EReportError;

struct Expr {
    enum class Type { Literal, Name, Field, Unary, Binary, Call };
    Type type = Type::Literal;
    Value literal;
    QString name;  // name, dataset or function
    QString field; // field of a dataset
    QString op;    // operator in lower case
    std::vector<std::unique_ptr<Expr>> args;
};
using ExprPtr = std::unique_ptr<Expr>;

// What an expression can see while it is evaluated.
class IEvalContext {
public:
    virtual ~IEvalContext() = default;
    virtual Value fieldValue(const QString& dataSet, const QString& field) = 0;
    virtual Value nameValue(const QString& name) = 0;
    virtual Value bandCount(const QString& bandName) = 0;
};

// A whole text as one expression; trailing text is an error.
ExprPtr parseExpression(const QString& source);
Value evaluate(const Expr& expr, IEvalContext& context);

// A text with "[...]" inserts, split once into literal parts and expressions.
class TextTemplate {
public:
    TextTemplate() = default;
    explicit TextTemplate(const QString& text);
    bool hasInserts() const;
    // Each insert's value goes through `formatInsert` (display formats; a
    // bare field may print its own display text).
    using InsertFormatter = std::function<QString(const Expr&, const Value&)>;
    QString expand(IEvalContext& context, const InsertFormatter& formatInsert) const;

private:
    struct Part {
        QString literal;
        ExprPtr expr;
    };
    std::vector<std::shared_ptr<Part>> m_parts;
};

} // namespace report
