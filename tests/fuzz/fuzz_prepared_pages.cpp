// Feeds arbitrary bytes to the reader of saved prepared pages, the file the
// preview opens: it must load or raise report::ReportError, and what loads
// must render (at a low resolution, as a thumbnail would) and save again.

#include "FuzzSupport.h"

#include "reportengine/PageRenderer.h"
#include "reportengine/PreparedReport.h"

#include <QGuiApplication>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    report::PreparedReport prepared;
    try {
        prepared.fromJson(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    } catch (const report::ReportError&) {
        return 0;
    }
    for (const report::PreparedPage& page : prepared.pages)
        (void)report::renderPageToImage(page, 4.0);
    report::PreparedReport again;
    again.fromJson(prepared.toJson());
    fuzz::Check(again.pageCount() == prepared.pageCount(), "saved pages load again");
    return 0;
}
