// The scene tests share the program's global world objects; each test starts them afresh, so
// that the tests of one program may also run one after another in a single process.
#pragma once

#include <new>
#include <utility>

#include "engine/door.h"
#include "engine/object_store.h"
#include "engine/texture_manager.h"
#include "engine/viewer.h"
#include "game/globals.h"

template <class T, class... Args>
void rebuild(T& object, Args&&... args) {
    object.~T();
    new (&object) T(std::forward<Args>(args)...);
}

// An empty door list, store and texture list (the doors point into the store's models, whose
// faces point into the texture list, so they go in that order) and the viewer as built.
inline void clearWorld() {
    rebuild(doorList);
    rebuild(objectStore);
    rebuild(textureManager, TEXTURE_LIST_CAPACITY);
    rebuild(viewer, baseMatrix, startPosition);
    cityObject = nullptr;
}
