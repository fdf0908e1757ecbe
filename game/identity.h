// Who the game says it is: its name, maker, version, desktop entry and contact address, as
// the project is configured (game/config.h.in).
#pragma once

namespace velmora {

extern const char* const kName;
extern const char* const kMaker;
// As the program shows it.
extern const char* const kDisplayVersion;
// The desktop entry's name, without ".desktop".
extern const char* const kAppId;
// The maker's address that ends the thank-you message and the about text.
extern const char* const kContactEmail;

}  // namespace velmora
