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

TextScroller introScroller(20000, 5, 0);
TextScroller extroScroller(20000, 5, 1);
TextScroller gameOverScroller(20000, 5, 2);
TextScroller secretScroller(20000, 5, 3);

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
