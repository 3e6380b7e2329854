// The game's global objects, in their order of construction. Some read files before main; none
// needs a window. The constants between the animations and the texture list are in
// globals.cpp.
#include "game/global_objects.h"

#include "engine/door.h"
#include "engine/object_store.h"
#include "engine/texture_manager.h"
#include "engine/viewer.h"
#include "game/globals.h"

// First, so that it is destroyed last: the device object of the default sound output.
SoundManager soundManager;

// The text screens need nothing yet: each opens its file and takes its logo when it opens.
TextScroller introScroller(SCROLLER_STEP, SCROLLER_LOGO_PERIOD, SCROLLER_INTRO);
TextScroller extroScroller(SCROLLER_STEP, SCROLLER_LOGO_PERIOD, SCROLLER_EXTRO);
TextScroller gameOverScroller(SCROLLER_STEP, SCROLLER_LOGO_PERIOD, SCROLLER_GAME_OVER);
TextScroller secretScroller(SCROLLER_STEP, SCROLLER_LOGO_PERIOD, SCROLLER_SECRET);

// Each reads its 14 frame files now; a frame that is missing ends the game here, before the
// start dialog.
FrameRing screenAnimation("orvan", 14);
FrameRing askAnimation("f", 14);
FrameRing rightAnimation("s", 14);
FrameRing wrongAnimation("w", 14);

// Then the texture list, the object store, the door list, the viewer and the question
// catalogue. The object store comes after the texture list, so that its models, whose faces
// point into the list's bitmaps, are freed first.

// Empty; the models declare their textures in it as the scene set-up loads them.
TextureManager textureManager(TEXTURE_LIST_CAPACITY);
// Empty until the scene set-up adds the models, the placed objects and the player.
ObjectStore objectStore;
// Empty until the scene set-up reads the door file.
DoorList doorList;
// Copies baseMatrix and startPosition, which are constant-initialised; no world yet.
Viewer viewer(baseMatrix, startPosition);
// Last: reads the questions file and hands every question the first frames of the three quiz
// animations, so it must follow them. A file it cannot read leaves subjects without questions.
QuestionCatalogue questionCatalogue("questions.qvd", 100000, &askAnimation, &rightAnimation,
                                    &wrongAnimation);
