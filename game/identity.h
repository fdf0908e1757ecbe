// Who the game says it is: its name and maker (forms/name.h, where the windows can reach them),
// and its shown version, desktop entry and contact address from the configuration the build
// generates from game/config.h.in.
#pragma once

#include "forms/name.h"
#include "game/config.h"

namespace velmora {

inline constexpr const char* kDisplayVersion = VELMORA_DISPLAY_VERSION;
// The desktop entry's name, without ".desktop".
inline constexpr const char* kAppId = VELMORA_APP_ID;
// The maker's address that ends the thank-you message and the about text.
inline constexpr const char* kContactEmail = VELMORA_CONTACT_EMAIL;

}  // namespace velmora
