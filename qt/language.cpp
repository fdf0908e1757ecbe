// Finding the player's language among the catalogues, and translating through them.
#include "qt/language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace qt {

QStringList playerLanguages() {
    return QLocale::system().uiLanguages();
}

QString useLanguage(const QStringList& languages, const QString& folder) {
    for (QString language : languages) {
        // "nl_NL.UTF-8" and "ca_ES@valencia" name their language before the dot or at sign;
        // QLocale writes "fr-FR" where the catalogues are named "fr_FR".
        language = language.section('.', 0, 0).section('@', 0, 0).replace('-', '_');
        if (language.isEmpty()) continue;
        // English is the catalogues' key: a player who puts it first reads the texts as written.
        if (language == "C" || language == "POSIX" || language == "en" ||
            language.startsWith("en_"))
            return {};
        // Owned by the application once installed; "de_AT" finds "de", never "velmora".
        auto* game = new QTranslator(QCoreApplication::instance());
        if (!game->load("velmora_" + language, folder) || game->language().isEmpty()) {
            delete game;
            continue;
        }
        QCoreApplication::installTranslator(game);
        // Qt's own words (a text box's menu, an action's name), as Qt or the program has them.
        auto* toolkit = new QTranslator(QCoreApplication::instance());
        const QString name = "qtbase_" + game->language();
        if (toolkit->load(name, QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
            toolkit->load(name, QCoreApplication::applicationDirPath() + "/translations"))
            QCoreApplication::installTranslator(toolkit);
        else
            delete toolkit;
        return game->language();
    }
    return {};
}

QString tr(const char* text) {
    return QCoreApplication::translate("", text);
}

std::string QtTranslator::translate(std::string_view text) const {
    return QCoreApplication::translate("", std::string(text).c_str()).toStdString();
}

std::string QtTranslator::translate(std::string_view singular, std::string_view plural,
                                    int n) const {
    const std::string source(singular);
    const QString translated = QCoreApplication::translate("", source.c_str(), nullptr, n);
    // Without a catalogue Qt gives the singular back, its %n filled: English picks its form.
    if (translated == QString::fromStdString(source).replace("%n", QString::number(n)))
        return Translator::translate(singular, plural, n);
    return translated.toStdString();
}

}  // namespace qt
