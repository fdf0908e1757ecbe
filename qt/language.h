// The player's language: the game's catalogue and Qt's own, and the game's texts through them.
#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <string_view>

#include "runtime/translator.h"

namespace qt {

// The player's languages, most wanted first: on Linux LANGUAGE's list, then LC_ALL,
// LC_MESSAGES or LANG; on Windows the user's interface languages.
QStringList playerLanguages();

// Installs the catalogues of the first of `languages` the game speaks ("de", "pt_BR", "de_AT",
// "fr-FR", "nl_NL.UTF-8"), the game's from `folder` and Qt's own for the toolkit's words. An
// English language, C or POSIX met first, or none the game speaks, leaves English. Returns the
// language installed, empty for English. Call once, after the QApplication exists.
QString useLanguage(const QStringList& languages, const QString& folder = ":/translations");

// A text of the binding's own in the player's language (the message box's OK).
QString tr(const char* text);

// The game's texts through the installed catalogue.
class QtTranslator : public runtime::Translator {
public:
    std::string translate(std::string_view text) const override;
    std::string translate(std::string_view singular, std::string_view plural, int n) const override;
};

}  // namespace qt
