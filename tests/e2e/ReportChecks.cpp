/*
 * Works out the texts that two payroll reports should print and looks for them in the text of the
 * real PDF. ExpectedCcf and ExpectedUni turn the figures into ready-made lines; CompareCcf and
 * CompareUni search for them and return a list of faults, empty when all matches. The expected
 * lines are joined with single blanks, so the printed text must have been flattened first. After
 * the headers, the search position moves forward through the text, so a part printed in the wrong
 * place counts as missing.
 */
#include "ReportChecks.h"

#include "PrintedText.h"

#include <algorithm>

namespace e2e {

namespace {

// The dots are part of the printed label and must match in number. This text also marks where an
// entity's detail lines end.
const QString kEntityTotal =
    QStringLiteral("TOTAL APORTES PARAFISCALES ENTIDAD................................");
const QString kGrandTotal =
    QStringLiteral("GRAN TOTAL APORTES PARAFISCALES..........................");
// Besides being in the header, this text inside an entity's block reveals that a page break fell
// there.
const QString kPage = QStringLiteral("Página: ");

QStringList PageHeader(const CompanyHeader& company, const RunTexts& texts, bool ccf) {
    QStringList header{company.name, QStringLiteral("NIT: ") + Nit(company.nit),
                       QStringLiteral("Reporte Parafiscales X Caja de Compensación De ") +
                           texts.range,
                       kPage + u'1'};
    if (ccf)
        header << QStringLiteral("Nómina - Resumen Parafiscales por Caja");
    return header;
}

QString Footer(const RunTexts& texts) {
    return QStringLiteral("VordeN: VNmZelbo Usuario: ") + texts.user;
}

// Each text may be anywhere in the document; their order is not checked.
QStringList MissingHeaderTexts(const QString& flat, const QStringList& header) {
    QStringList missing;
    for (const QString& text : header)
        if (!flat.contains(text))
            missing << QStringLiteral("falta en el encabezado: «%1»").arg(text);
    return missing;
}

// The word that follows `from` (after one blank).
QString WordAfter(const QString& flat, qsizetype from) {
    // The position given is that of the blank itself. When no further blank follows, the word runs
    // to the end of the text.
    const qsizetype start = from + 1;
    const qsizetype end = flat.indexOf(u' ', start);
    return flat.mid(start, end < 0 ? -1 : end - start);
}

// Checks one entity's block from its header on; answers where the block ends.
qsizetype CompareEntity(const QString& flat, qsizetype from, const EntityBlock& entity,
                        QStringList& faults) {
    const qsizetype head = flat.indexOf(entity.head, from);
    if (head < 0) {
        faults << QStringLiteral("falta la entidad «%1»").arg(entity.head);
        // The position is returned unchanged, so one missing entity does not hide those after it.
        return from;
    }
    const qsizetype afterHead = head + entity.head.size();
    const QString count = WordAfter(flat, afterHead);
    // Skips the blank, the count and the next blank. With the heading ending at 40 and a count of
    // "12", the lines start at 40 + 1 + 2 + 1 = 44.
    const qsizetype linesStart = afterHead + 1 + count.size() + 1;
    const qsizetype total = flat.indexOf(kEntityTotal, afterHead);
    if (total < 0) {
        faults << QStringLiteral("falta el total de «%1»").arg(entity.head);
        return afterHead;
    }
    // The message quotes eight characters more than expected, enough to show a longer figure.
    if (!flat.mid(total).startsWith(entity.total))
        faults << QStringLiteral("total de «%1»: se esperaba «%2», dice «%3»")
                      .arg(entity.head, entity.total, flat.mid(total, entity.total.size() + 8));
    const QString block = flat.mid(linesStart, total - linesStart).trimmed();
    std::vector<std::pair<qsizetype, int>> printed; // position, concept
    for (const auto& [code, line] : entity.lines) {
        const qsizetype at = block.indexOf(line);
        // A line must occur exactly once, so a second hit from the next character on is a fault
        // too.
        if (at < 0 || block.indexOf(line, at + 1) >= 0)
            faults << QStringLiteral("«%1»: la línea «%2» no aparece una sola vez en «%3»")
                          .arg(entity.head, line, block);
        else
            printed.emplace_back(at, code);
    }
    // Sorting by position gives the order in which the concepts were really printed, which need
    // not be that of the expected lines.
    std::sort(printed.begin(), printed.end());
    if (!printed.empty()) {
        // The heading's employee count depends on the concept printed first, so the expected
        // number is chosen by that concept. ExpectedCcf fills lines and countWhenFirst with the
        // same keys, so the lookup finds an entry.
        const QString expectedCount = entity.countWhenFirst.at(printed.front().second);
        if (count != expectedCount)
            faults << QStringLiteral("«%1»: empleados %2, se esperaba %3")
                          .arg(entity.head, count, expectedCount);
    }
    // On one page the block holds the detail lines and nothing else.
    if (!block.contains(kPage) && printed.size() == entity.lines.size()) {
        QStringList inOrder;
        for (const auto& item : printed)
            inOrder << entity.lines.at(item.second);
        if (block != inOrder.join(u' '))
            faults << QStringLiteral("«%1»: sobra texto entre las líneas: «%2»")
                          .arg(entity.head, block);
    }
    return total + entity.total.size();
}

} // namespace

// Goes through the selection once, opening a block at each change of entity and adding up the
// totals along the way.
CcfReport ExpectedCcf(ReportFigures& figures, const RunFilter& filter, const RunTexts& texts,
                      const std::vector<SelectionRow>& selection) {
    const auto sums = figures.SumsByNitAndConcept(filter);
    const auto rows = figures.RowsByNitAndConcept(filter);
    const auto employees = figures.EmployeesByNit(filter);
    CcfReport report;
    report.header = PageHeader(figures.Company(filter.company), texts, true);
    report.columns = QStringLiteral("Aporte Base Liquidación % V/r. Liquidado");
    double grand = 0;
    double entityTotal = 0;
    for (std::size_t i = 0; i < selection.size(); ++i) {
        const SelectionRow& row = selection[i];
        // Rows of one entity must be next to each other: entities 5, 5, 7 give two blocks, but 5,
        // 7, 5 would give three.
        if (i == 0 || selection[i - 1].entity != row.entity) {
            report.entities.emplace_back();
            // The name and the NIT go in with one call, so a percent sign followed by a digit in
            // the name is not taken as a place marker.
            report.entities.back().head = QStringLiteral("ENTIDAD : %1 %2 NIT : %3 EMPLEADOS :")
                                              .arg(row.entity)
                                              .arg(row.entityName, Nit(row.nit));
            entityTotal = 0;
        }
        EntityBlock& block = report.entities.back();
        const auto found = sums.find({row.nit, row.conceptCode});
        // A selected concept without any figures is still printed, with 0.00 in both amounts.
        const Sums pair = found == sums.end() ? Sums{} : found->second;
        block.lines[row.conceptCode] = QStringLiteral("%1 %2 %3 %4 %5")
                                           .arg(row.conceptCode)
                                           .arg(row.conceptName, Amount(pair.base),
                                                Percent(row.percent), Amount(pair.contribution));
        const auto counted = rows.find({row.nit, row.conceptCode});
        const auto distinct = employees.find(row.nit);
        // Two ways of counting: distinct employees of the NIT, the same for all its concepts, or
        // rows of this NIT and concept. No entry means 0.
        const int count = texts.distinctEmployees
                              ? (distinct == employees.end() ? 0 : distinct->second)
                              : (counted == rows.end() ? 0 : counted->second);
        block.countWhenFirst[row.conceptCode] = QString::number(count);
        entityTotal += pair.contribution;
        grand += pair.contribution;
        // Rewritten at every row, so the last row of the entity leaves the full total:
        // contributions of 100 and 50 write 100.00, then 150.00.
        block.total = kEntityTotal + u' ' + Amount(entityTotal);
    }
    report.grandTotal = kGrandTotal + u' ' + Amount(grand);
    report.details =
        QStringLiteral("Número de Registros de Detalle: %1").arg(qsizetype(selection.size()));
    report.footer = Footer(texts);
    return report;
}

UniReport ExpectedUni(ReportFigures& figures, const RunFilter& filter, const RunTexts& texts) {
    UniReport report;
    report.header = PageHeader(figures.Company(filter.company), texts, false);
    report.columns = QStringLiteral("Código Nit Nombre Base Aporte");
    Sums total;
    for (const ConceptLine& line : figures.ConceptLines(filter)) {
        report.lines << QStringLiteral("%1 %2 %3 %4 %5")
                            .arg(line.conceptCode)
                            .arg(Nit(line.lastNit), line.name, Amount(line.sums.base),
                                 Amount(line.sums.contribution));
        // The totals add the unrounded figures and are rounded only when printed.
        total.base += line.sums.base;
        total.contribution += line.sums.contribution;
    }
    report.total =
        QStringLiteral("Total %1 %2").arg(Amount(total.base), Amount(total.contribution));
    report.footer = Footer(texts);
    return report;
}

QStringList CompareCcf(const QString& flat, const CcfReport& expected) {
    QStringList faults = MissingHeaderTexts(flat, expected.header);
    qsizetype at = flat.indexOf(expected.columns);
    // Without the column titles there is no starting point for the search, so only the faults
    // found so far are returned.
    if (at < 0)
        return faults << QStringLiteral("faltan los títulos de columna");
    for (const EntityBlock& entity : expected.entities)
        at = CompareEntity(flat, at, entity, faults);
    // The loop above finds missing entities but not extra ones; counting the headings catches
    // those.
    if (const qsizetype heads = flat.count(QStringLiteral("ENTIDAD : "));
        heads != qsizetype(expected.entities.size()))
        faults << QStringLiteral("%1 encabezados de entidad, se esperaban %2")
                      .arg(heads)
                      .arg(expected.entities.size());
    // These must follow the last entity in this order. A missing one leaves the position where it
    // was, so the others are still looked for.
    for (const QString& closing : {expected.grandTotal, expected.details, expected.footer}) {
        const qsizetype found = flat.indexOf(closing, at);
        if (found < 0) {
            faults << QStringLiteral("falta al final: «%1»").arg(closing);
            continue;
        }
        at = found + closing.size();
    }
    return faults;
}

QStringList CompareUni(const QString& flat, const UniReport& expected) {
    QStringList faults = MissingHeaderTexts(flat, expected.header);
    const qsizetype columns = flat.indexOf(expected.columns);
    if (columns < 0)
        return faults << QStringLiteral("faltan los títulos de columna");
    const qsizetype start = columns + expected.columns.size();
    // The blanks on both sides keep the word from matching inside a longer one. The leading blank
    // is skipped below by adding 1.
    const qsizetype total = flat.indexOf(QStringLiteral(" Total "), start);
    if (total < 0)
        return faults << QStringLiteral("falta la línea Total");
    const QString lines = flat.mid(start, total - start).trimmed();
    // One exact comparison covers missing, extra, changed and reordered lines.
    if (lines != expected.lines.join(u' '))
        faults << QStringLiteral("líneas por concepto: se esperaba «%1», dice «%2»")
                      .arg(expected.lines.join(u' '), lines);
    if (!flat.mid(total + 1).startsWith(expected.total))
        faults << QStringLiteral("total: se esperaba «%1», dice «%2»")
                      .arg(expected.total, flat.mid(total + 1, expected.total.size() + 8));
    if (flat.indexOf(expected.footer, total) < 0)
        faults << QStringLiteral("falta el pie de página «%1»").arg(expected.footer);
    return faults;
}

} // namespace e2e
