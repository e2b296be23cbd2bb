// Feeds arbitrary text to the layout definition readers: a report-engine
// layout read on its own (the text the preview's editor rebuilds from), and
// a data module whose definition holds report-engine and banded layouts.
// Reading must answer a layout or its documented failure; a layout that
// reads must prepare its pages or fail with report::ReportError.

#include "FuzzSupport.h"

#include "reportengine/FrxComponents.h"
#include "reportengine/LayoutBuilder.h"
#include "reportengine/QRComponents.h"
#include "vcl/DefinitionError.h"
#include "vcl/Forms.h"
#include "vcl/Loader.h"

#include <QApplication>

namespace {

void Prepare(const std::function<void()>& prepare) {
    try {
        prepare();
    } catch (const rtl::Exception&) { // ReportError and the datasets' errors
    }
}

void EngineLayout(const QString& text) {
    report::TfrxReport report;
    try {
        report::BuildReportFromText(report, text, QStringLiteral("fuzz.dfm"));
    } catch (const report::ReportError&) {
        return;
    }
    Prepare([&] { (void)report.PrepareReport(); });
}

void DataModule(const QString& text) {
    vcl::TDataModule module;
    try {
        vcl::LoadInstanceFrom(module, {{QStringLiteral("fuzz.dfm"), text}});
    } catch (const rtl::Exception&) { // EReadError, ReportError
        return;
    }
    for (vcl::TComponent* component : module.Components()) {
        if (auto* engine = dynamic_cast<frx::TfrxReport*>(component))
            Prepare([&] { (void)engine->PrepareReport(); });
        else if (auto* banded = dynamic_cast<report::qr::TQuickRep*>(component))
            Prepare([&] { (void)banded->Prepare(); });
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    const QString text = fuzz::Text(data + 1, size - 1);
    if (data[0] & 1)
        DataModule(text);
    else
        EngineLayout(text);
    return 0;
}
