/*
 * Adds bands to a report page and finds its bands and objects by name with linear scans that
 * ignore case.
 */
#include "reportengine/ReportModel.h"

namespace report {

// The reference stays valid as later bands are added, because the vector holds pointers to bands.
Band& ReportPage::addBand(BandKind kind, const QString& bandName, double heightMm) {
    auto band = std::make_unique<Band>();
    band->kind = kind;
    band->name = bandName;
    band->height = heightMm;
    bands.push_back(std::move(band));
    return *bands.back();
}

Band* ReportPage::findBand(const QString& bandName) const {
    for (const auto& band : bands) {
        if (band->name.compare(bandName, Qt::CaseInsensitive) == 0)
            return band.get();
    }
    return nullptr;
}

// With duplicate names, the first in band order is returned.
ReportObject* ReportPage::findObject(const QString& objectName) const {
    for (const auto& band : bands) {
        for (const auto& object : band->objects) {
            if (object->name.compare(objectName, Qt::CaseInsensitive) == 0)
                return object.get();
        }
    }
    return nullptr;
}

} // namespace report
