// The rendered tests: real widgets on Qt's offscreen platform, one QApplication for them all.
#include <QApplication>

#include <gtest/gtest.h>

#include "runtime/qt/qtruntime.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    forms::qt::setUpToolkit(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
