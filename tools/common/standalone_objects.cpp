// The game's global objects for the tools and the unit tests: each built without reading any
// file. Add an object here when engine or game code that tools or tests link refers to it.

#include "game/global_objects.h"

// Without files: no sound is ever added, so the engine's sound calls do nothing.
SoundManager soundManager;
