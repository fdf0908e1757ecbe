// The rendered tests: real widgets on Qt's offscreen platform, one QApplication for them all.
//
//   velmora_rendered_tests [--scale-factor=N] [--fontconfig=FILE] [gtest options]
//
// The offscreen screen is a 1920 x 1080 desk (offscreen.json), where the windows fit at their
// layout places at twice the density too; --scale-factor sets QT_SCALE_FACTOR, --fontconfig
// FONTCONFIG_FILE (a desktop with other faces).
#include <QApplication>

#include <gtest/gtest.h>

#include <cstring>

#include "qt/qtruntime.h"

int main(int argc, char** argv) {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" VELMORA_OFFSCREEN_CONFIG);
    constexpr const char* kScale = "--scale-factor=";
    constexpr const char* kFontconfig = "--fontconfig=";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], kScale, std::strlen(kScale)) == 0)
            qputenv("QT_SCALE_FACTOR", argv[i] + std::strlen(kScale));
        if (std::strncmp(argv[i], kFontconfig, std::strlen(kFontconfig)) == 0)
            qputenv("FONTCONFIG_FILE", argv[i] + std::strlen(kFontconfig));
    }
    QApplication app(argc, argv);
    qt::setUpToolkit(app);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
