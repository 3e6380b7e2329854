// The game's global objects for the tools and the unit tests: each built without reading any
// file. Add an object here when engine or game code that tools or tests link refers to it.

#include "game/global_objects.h"

// Without files: no sound is ever added, so the engine's sound calls do nothing.
SoundManager soundManager;

// The text screens as the game builds them; they read their files only when opened.
TextScroller introScroller(SCROLLER_STEP, SCROLLER_LOGO_PERIOD, SCROLLER_INTRO);
TextScroller extroScroller(SCROLLER_STEP, SCROLLER_LOGO_PERIOD, SCROLLER_EXTRO);
TextScroller gameOverScroller(SCROLLER_STEP, SCROLLER_LOGO_PERIOD, SCROLLER_GAME_OVER);
TextScroller secretScroller(SCROLLER_STEP, SCROLLER_LOGO_PERIOD, SCROLLER_SECRET);

// Without frames: whoever shows them gets no first frame (head is null).
FrameRing screenAnimation;
FrameRing askAnimation;
FrameRing rightAnimation;
FrameRing wrongAnimation;

#include "engine/door.h"
#include "engine/object_store.h"
#include "engine/texture_manager.h"
#include "engine/viewer.h"
#include "game/globals.h"

// Empty: a tool or a test declares the textures its models name.
TextureManager textureManager(TEXTURE_LIST_CAPACITY);
// Empty: a tool or a test adds the models it needs.
ObjectStore objectStore;
// No door file is read.
DoorList doorList;
// As the game builds it, without a world: it moves nowhere until given one.
Viewer viewer(baseMatrix, startPosition);
// No questions file is read: every subject is without questions until a test reads a file
// with readFile.
QuestionCatalogue questionCatalogue(100000, &askAnimation, &rightAnimation, &wrongAnimation);
