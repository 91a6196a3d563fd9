// Must not compile: the service client lies below the progress store.
#include "progress/game_db.h"
