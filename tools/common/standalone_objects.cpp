// The game's global objects for the tools and the unit tests: each built without reading any
// file. Add an object here when engine or game code that tools or tests link refers to it.

#include "game/global_objects.h"

// Without files: no sound is ever added, so the engine's sound calls do nothing.
SoundManager soundManager;

#include "engine/door.h"
#include "engine/object_store.h"
#include "engine/viewer.h"
#include "game/globals.h"

// Empty: a tool or a test adds the models it needs.
ObjectStore objectStore;
// No door file is read.
DoorList doorList;
// As the game builds it, without a world: it moves nowhere until given one.
Viewer viewer(baseMatrix, startPosition);
