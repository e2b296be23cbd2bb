// Feeds arbitrary text to the filter parsers: the dataset filter (parse,
// then match a few rows) and the host's filter text splitter. The dataset
// filter must answer a filter or rtl::EDatabaseError; the splitter must end
// and keep only items of the text.

#include "FuzzSupport.h"

#include "SepararFiltro.h"
#include "UPARAREP_Session.h"
#include "db/Filter.h"
#include "rtl/Exceptions.h"

namespace {

void DataSetFilter(const QString& text) {
    static const QStringList kColumns{QStringLiteral("COD_EMPR"), QStringLiteral("NOM_EMPR"),
                                      QStringLiteral("FEC_INGR"), QStringLiteral("VAL_APOR"),
                                      QStringLiteral("NOMBRE COMPLETO")};
    std::unique_ptr<db::FilterExpression> filter;
    try {
        filter = db::FilterExpression::Parse(
            text, [](const QString& name) { return int(kColumns.indexOf(name.toUpper())); });
    } catch (const rtl::EDatabaseError&) {
        return;
    }
    const std::vector<std::vector<rtl::Variant>> rows{
        {rtl::Variant(1), rtl::Variant(QStringLiteral("Caja")), rtl::Variant::FromDate(46000.0),
         rtl::Variant(12.5), rtl::Variant(QStringLiteral("Ana María"))},
        {rtl::Variant::Null(), rtl::Variant::Null(), rtl::Variant::Null(), rtl::Variant::Null(),
         rtl::Variant()},
        {rtl::Variant(-3), rtl::Variant(QStringLiteral("")), rtl::Variant(true),
         rtl::Variant(QStringLiteral("12,5")), rtl::Variant(7)}};
    for (const auto& row : rows)
        (void)filter->Matches(row);
}

void HostFilterText(const QString& text) {
    QString filter = text;
    SepararFiltro(filter);
    fuzz::Check(filter.isEmpty() || filter.size() <= text.size(), "the filter comes from the text");
    for (int i = 0; i < gSlFiltro->Count(); ++i)
        fuzz::Check((*gSlFiltro)[i].size() <= text.size(), "an item comes from the text");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const QString text = fuzz::Text(data + 1, size - 1);
    if (data[0] & 1)
        HostFilterText(text);
    else
        DataSetFilter(text);
    return 0;
}
