// Must not compile: ads lie below the progress store.
#include "progress/game_db.h"
