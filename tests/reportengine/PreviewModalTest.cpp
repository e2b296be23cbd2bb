// The report's windows are modal windows of the application: its modal
// events mark the progress window and the preview, each from the moment it
// is shown until it has gone, so a form can stay disabled meanwhile.
#include "LayoutFixtures.h"

#include "reportengine/ReportPreview.h"
#include "vcl/Forms.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>

using namespace report;

namespace {

TEST(ShowReport, TheProgressWindowAndThePreviewEachRunInsideTheModalEvents) {
    TfrxReport report;
    fixtures::CcfData data;
    for (int i = 0; i < 3000; ++i)
        data.addRow(10 + i / 20, u"CAJA"_qs, i % 20, u"APORTE"_qs, Value(100.0), Value(4.0));
    fixtures::buildCcf(report, data);
    const int delay = TfrxReport::ProgressDelayMs;
    TfrxReport::ProgressDelayMs = 0;

    QStringList log;
    vcl::TApplicationEvents events;
    events.OnModalBegin = [&](vcl::TObject*) { log << u"inicio"_qs; };
    events.OnModalEnd = [&](vcl::TObject*) { log << u"fin"_qs; };
    QTimer watcher;
    QObject::connect(&watcher, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (!w->isVisible())
                continue;
            if (w->objectName() == u"dlgProgresoReporte"_qs && !log.contains(u"progreso"_qs)) {
                log << u"progreso"_qs;
            } else if (qobject_cast<ReportPreview*>(w)) {
                log << u"vista"_qs;
                w->close();
            }
        }
    });
    watcher.start(1);
    report.ShowReport();
    watcher.stop();
    TfrxReport::ProgressDelayMs = delay;
    EXPECT_EQ(log, QStringList({u"inicio"_qs, u"progreso"_qs, u"fin"_qs, u"inicio"_qs, u"vista"_qs,
                                u"fin"_qs}));
}

} // namespace
