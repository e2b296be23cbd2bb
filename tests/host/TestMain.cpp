// GoogleTest entry for tests that need a QApplication (real widgets, offscreen).

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    QApplication::setApplicationVersion(QStringLiteral("9.8"));
    return RUN_ALL_TESTS();
}
