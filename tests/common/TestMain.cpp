// The one entry of every test program: GoogleTest under a real QApplication
// (Qt's offscreen platform under CTest). Widgets, fonts, layouts and Qt's SQL
// drivers all need the application object; the host's tests read the
// program's version from it; Qt's own texts are Spanish, as in the host.

#include "host/QtTexts.h"

#include <QApplication>
#include <QTranslator>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (GTEST_FLAG_GET(list_tests)) {
        // CTest lists the cases in its own environment (no offscreen
        // platform, no leak-check suppressions): no application object, and no
        // exit-time checks that could fail the listing.
        const int status = RUN_ALL_TESTS();
        std::fflush(nullptr);
        std::_Exit(status);
    }
    QApplication app(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral("9.8"));
    QTranslator qtTexts;
    host::InstallSpanishQtTexts(app, qtTexts);
    return RUN_ALL_TESTS();
}
