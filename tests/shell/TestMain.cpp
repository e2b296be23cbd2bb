/*
 * Runs every linked test under one QApplication, with Spanish Qt texts installed before the first.
 */
#include "host/QtTexts.h"

#include <QApplication>
#include <QTranslator>

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTranslator qtTexts;
    host::InstallSpanishQtTexts(app, qtTexts);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
