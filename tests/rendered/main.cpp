// The rendered tests: real widgets on Qt's offscreen platform, one QApplication for them all.
//
//   velmora_rendered_tests [--scale-factor=N] [--fontconfig=FILE] [--language=LL
//   [--catalogues=DIR]]
//                          [gtest options]
//
// The offscreen screen is a 1920 x 1080 desk (offscreen.json), where the windows fit at their
// layout places at twice the density too; --scale-factor sets QT_SCALE_FACTOR, --fontconfig
// FONTCONFIG_FILE (a desktop with other faces). --language plays the game in a language of
// its catalogues (those built in, or velmora_LL.qm in DIR); without it, in English, whatever
// the desktop's language.
#include <QApplication>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "qt/language.h"
#include "qt/qtruntime.h"

int main(int argc, char** argv) {
    const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
    if (platform.isEmpty() || platform == "offscreen")
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" VELMORA_OFFSCREEN_CONFIG);
    constexpr const char* kScale = "--scale-factor=";
    constexpr const char* kFontconfig = "--fontconfig=";
    constexpr const char* kLanguage = "--language=";
    constexpr const char* kCatalogues = "--catalogues=";
    QString language;
    QString catalogues = ":/translations";
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], kScale, std::strlen(kScale)) == 0)
            qputenv("QT_SCALE_FACTOR", argv[i] + std::strlen(kScale));
        if (std::strncmp(argv[i], kFontconfig, std::strlen(kFontconfig)) == 0)
            qputenv("FONTCONFIG_FILE", argv[i] + std::strlen(kFontconfig));
        if (std::strncmp(argv[i], kLanguage, std::strlen(kLanguage)) == 0)
            language = QString::fromUtf8(argv[i] + std::strlen(kLanguage));
        if (std::strncmp(argv[i], kCatalogues, std::strlen(kCatalogues)) == 0)
            catalogues = QString::fromUtf8(argv[i] + std::strlen(kCatalogues));
    }
    QApplication app(argc, argv);
    qt::setUpToolkit(app);
    if (!language.isEmpty() && qt::useLanguage({language}, catalogues) != language) {
        std::fprintf(stderr, "velmora_rendered_tests: no catalogue for %s in %s\n",
                     qPrintable(language), qPrintable(catalogues));
        return 2;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
