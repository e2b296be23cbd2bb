/*
 * Answers the names and counts that expressions and the script ask for, and writes the properties
 * a script sets. Reads go to the datasets, the page frame, the band walk, the script's variables
 * or the program's callback. Writes go straight into the bands and objects of the layout page in
 * hand. Bad dataset, field, object or property names raise ReportError, while an unknown plain
 * name gives an empty Value.
 */
#include "reportengine/ReportPreparerValues_p.h"

#include "reportengine/ReportPreparerBandWalk_p.h"
#include "reportengine/ReportPreparerData_p.h"
#include "reportengine/ReportPreparerLayout_p.h"
#include "reportengine/ReportPreparerPageFrame_p.h"

#include <algorithm>

namespace report::preparer {

// The references are kept, not copied, so what they refer to must outlive this host. The clock is
// read once here: a run that starts at 23:59 and ends after midnight shows one date throughout.
ValueHost::ValueHost(const PrepareSetup& setup, const DataSets& data, const PageFrame& frame,
                     const BandWalk& walk, BandLayout& layout, int knownTotalPages)
    : m_setup(setup), m_data(data), m_frame(frame), m_walk(walk), m_layout(layout),
      m_totalPages(knownTotalPages), m_started(QDateTime::currentDateTime()) {}

Value ValueHost::fieldValue(const QString& dataSet, const QString& field) {
    IReportData* data = m_data.find(dataSet);
    if (!data)
        throw ReportError(
            QStringLiteral("Conjunto de datos desconocido en el informe: %1").arg(dataSet));
    if (!data->hasField(field))
        throw ReportError(
            QStringLiteral("Campo desconocido en el informe: %1.\"%2\"").arg(dataSet, field));
    return data->fieldValue(field);
}

// System names are tried first, in any letter case, so they hide script variables of the same
// name. The script and then the callback get the name as it was written.
Value ValueHost::nameValue(const QString& name) {
    const QString upper = name.toUpper();
    const int pageNumber = m_frame.pageNumber();
    if (upper == u"PAGE#" || upper == u"PAGE")
        return Value(static_cast<qint64>(pageNumber));
    // Without a counting run the count so far: never less than this page.
    if (upper == u"TOTALPAGES#" || upper == u"TOTALPAGES")
        return Value(static_cast<qint64>(std::max(m_totalPages, pageNumber)));
    // DATE carries midnight as its time, so it compares equal to a plain date; TIME goes through
    // the setup's format.
    if (upper == u"DATE")
        return Value(QDateTime(m_started.date(), QTime(0, 0)));
    if (upper == u"TIME")
        return Value(m_setup.format.time(m_started));
    if (upper == u"LINE" || upper == u"LINE#")
        return Value(static_cast<qint64>(m_walk.line()));
    if (upper == u"DETAILCOUNT#")
        return Value(static_cast<qint64>(m_walk.detailCount()));
    if (m_setup.script && m_setup.script->hasVariable(name))
        return m_setup.script->variable(name);
    // Stays default-constructed when there is no callback or the callback does not fill it.
    Value value;
    if (m_setup.getValue)
        m_setup.getValue(name, value);
    return value;
}

Value ValueHost::bandCount(const QString& bandName) {
    return Value(static_cast<qint64>(m_walk.countOf(bandName)));
}

// Bands and objects are looked up on the layout page being prepared; before
// the first one (the script's main block) none is known.
void ValueHost::setProperty(const QString& objectName, const QString& property,
                            const Value& value) {
    const QString prop = property.toLower();
    const ReportPage* page = m_frame.layoutPage();
    // A band wins over an object of the same name. A property that the one found does not take
    // falls through to the last throw.
    if (Band* band = page ? page->findBand(objectName) : nullptr) {
        if (setBandProperty(*band, prop, value))
            return;
    } else if (ReportObject* object = page ? page->findObject(objectName) : nullptr) {
        if (setObjectProperty(*object, prop, value))
            return;
    } else {
        throw ReportError(QStringLiteral("Objeto desconocido en el guion: %1").arg(objectName));
    }
    throw ReportError(
        QStringLiteral("Propiedad no disponible en el guion: %1.%2").arg(objectName, property));
}

// `property` in lower case; false for one a band does not have.
bool ValueHost::setBandProperty(Band& band, const QString& property, const Value& value) {
    if (property == u"visible") {
        band.visible = value.toBool();
        return true;
    }
    if (property == u"height") {
        band.height = static_cast<double>(value.toFloat());
        return true;
    }
    return false;
}

bool ValueHost::setObjectProperty(ReportObject& object, const QString& property,
                                  const Value& value) {
    if (property == u"visible") {
        object.visible = value.toBool();
        return true;
    }
    // The three text properties are aliases for one field and exist for text objects alone; on
    // others they return false.
    auto* text = dynamic_cast<TextObject*>(&object);
    if (text && (property == u"text" || property == u"memo" || property == u"caption")) {
        text->text = value.toText(m_setup.format);
        // Must follow each change of the text, or the layout could go on using the template of the
        // old one.
        m_layout.forgetTemplate(*text);
        return true;
    }
    return false;
}

} // namespace report::preparer
