// The game's identity from the configuration the build generates from game/config.h.in.
#include "game/identity.h"

#include "game/config.h"

namespace velmora {

const char* const kName = "VelMora";
const char* const kMaker = "Kivra";
const char* const kDisplayVersion = VELMORA_DISPLAY_VERSION;
const char* const kAppId = VELMORA_APP_ID;
const char* const kContactEmail = VELMORA_CONTACT_EMAIL;

}  // namespace velmora
