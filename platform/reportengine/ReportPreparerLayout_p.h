#pragma once
// A band's objects laid out, band-relative, before the band has a place on a
// page: each object's events run, texts are measured (auto width, stretched
// boxes, highlight), pictures fitted, lines and shapes drawn, and objects that
// shift move down by as much as the stretched objects above them grew. A
// stretching band grows to hold its objects.

#include "reportengine/Expression.h"
#include "reportengine/ReportPreparer.h"
#include "reportengine/ReportPreparer_p.h"

#include <unordered_map>

namespace report::preparer {

class DataSets;
class LateTotals;

class BandLayout {
public:
    BandLayout(const PrepareSetup& setup, IScriptHost& host, const DataSets& data,
               LateTotals& late);

    BandOutput layOut(Band& band);
    // The script gave the text new content: its inserts are read anew.
    void forgetTemplate(const TextObject& text);

private:
    // An object laid out, with the bottom it has in the layout.
    struct Placed {
        ReportObject* object;
        ObjectOutput output;
        double designBottom;
    };

    std::vector<Placed> layOutObjects(Band& band);
    static void shiftBelowStretched(std::vector<Placed>& placed, size_t index);
    ObjectOutput layOutObject(ReportObject& object);
    ObjectOutput layOutText(TextObject& text);
    QString textOf(TextObject& text);
    QString insertText(const TextObject& text, const Expr& expr, const Value& value) const;
    bool highlighted(const TextObject& text);

    const PrepareSetup& m_setup;
    IScriptHost& m_host;
    const DataSets& m_data;
    LateTotals& m_late;
    // Parsed once per object and run: the inserts of texts, highlight conditions.
    std::unordered_map<const TextObject*, TextTemplate> m_templates;
    std::unordered_map<const TextObject*, ExprPtr> m_conditions;
};

} // namespace report::preparer
