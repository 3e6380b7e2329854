// For now the world does not move.
#include "game/world_update.h"

void updateWorld() {}
