// Must not compile: the progress store lies below the run and cannot see its headers.
#include "run/player_controller.h"
