// A model header that reaches up into the game, as a careless edit might: the check must
// name this file and line.
#include "../game/rules.h"
