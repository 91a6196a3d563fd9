// Must not compile: the platform knows nothing of the game.
#include "progress/game_db.h"
