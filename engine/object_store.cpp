// The object store: bookkeeping of models and placed objects, and the scene drawing loop.
#include "engine/object_store.h"

#include <cstring>

#include "engine/drawing_state.h"
#include "engine/object3d.h"
#include "platform/kit/mgl.h"

// The trailing () on each new sets every slot to null. The two counts start at 0 and alone tell
// how many leading slots are in use.
ObjectStore::ObjectStore()
    : objects(new Object3D*[MAX_OBJECTS]()), lightObjects(new LightObject*[MAX_LIGHT_OBJECTS]()) {}

ObjectStore::~ObjectStore() {
    // A model frees its own geometry, work arrays and collision grid.
    for (int i = 0; i < objectCount; ++i) delete objects[i];
    for (int i = 0; i < lightObjectCount; ++i) delete lightObjects[i];
    // The player is never entered in lightObjects, so the loop above has not freed it. It may
    // still be null here, which delete accepts.
    delete player;
    delete[] objects;
    delete[] lightObjects;
}

// A linear search over the filled slots, exact and case-sensitive. Object3D cuts its name to 31
// characters, so a longer name can match no stored model.
Object3D* ObjectStore::findObject(const char* name) const {
    for (int i = 0; i < objectCount; ++i) {
        if (std::strcmp(objects[i]->name, name) == 0) return objects[i];
    }
    return nullptr;
}

// For a name already stored, the file is not read again and the other arguments are ignored. That
// holds for a model that failed to load too: it keeps its name, so a second call returns the
// failed model and does not retry.
Object3D* ObjectStore::addObject(const char* name, const char* fileName, const Mat3* orientation,
                                 const Vec3* position, TextureManager* textures, int sceneId,
                                 int gridCellSize, const Vec3* startPosition,
                                 const Vec3* shotOrigin) {
    // The capacity comes first: with the store full even a stored name is refused.
    if (objectCount == objectCapacity) {
        // The code below relies on this call not returning: with 10 models stored, the next write
        // would go to objects[10], one past the end.
        MGL_reportFatalError("Already stored maximum number of 3D objects!");
    }
    if (Object3D* stored = findObject(name)) return stored;
    Object3D* model = new Object3D(name, fileName, *orientation, *position, textures, sceneId,
                                   gridCellSize, *startPosition, *shotOrigin);
    // The count grows only once the constructor has finished, so a load that unwinds leaves the
    // store as it was.
    objects[objectCount++] = model;
    return model;
}

// Builds a placed object without entering it anywhere; the caller stores the pointer and the
// store's destructor frees it. Both callers make their checks first, so a fatal error that unwinds
// there leaves no half-registered object behind.
LightObject* ObjectStore::makeLightObject(const char* name, Object3D* model,
                                          const Mat3* orientation, int heading,
                                          const Vec3* position, int sceneId, Object3D* world,
                                          int fireChance, int kind, int canBeViewpoint,
                                          int visible) const {
    LightObject* object = new LightObject;
    std::strncpy(object->name, name, sizeof object->name - 1);
    object->kind = kind;
    object->canBeViewpoint = canBeViewpoint;
    object->visible = visible;
    object->heading = heading;
    object->sceneId = sceneId;
    object->fireChance = fireChance;
    object->fireCooldown = 0;
    object->world = world;
    object->orientation = *orientation;
    object->position = *position;
    object->model = model;
    return object;
}

// The model must have been added under objectName beforehand, since it is looked up and never
// loaded here. Names of placed objects are not compared, so two may share one.
LightObject* ObjectStore::addLightObject(const char* name, const char* objectName,
                                         const Mat3* orientation, int heading,
                                         const Vec3* position, int sceneId, Object3D* world,
                                         int fireChance, int kind, int canBeViewpoint,
                                         int visible) {
    if (lightObjectCount == lightObjectCapacity) {
        MGL_reportFatalError("Already stored maximum number of 3D objects light!");
    }
    Object3D* model = findObject(objectName);
    if (model == nullptr) {
        MGL_reportFatalError("Corresponding 3D object to the light object was not found!");
    }
    LightObject* object = makeLightObject(name, model, orientation, heading, position, sceneId,
                                          world, fireChance, kind, canBeViewpoint, visible);
    lightObjects[lightObjectCount++] = object;
    return object;
}

LightObject* ObjectStore::createPlayerObject(const char* name, const char* objectName,
                                             const Mat3* orientation, int heading,
                                             const Vec3* position, int sceneId, Object3D* world,
                                             int fireChance, int kind, int canBeViewpoint) {
    // This test precedes the lookup, so a repeated call succeeds whatever objectName it passes.
    if (player != nullptr) return player;
    Object3D* model = findObject(objectName);
    if (model == nullptr) {
        MGL_reportFatalError("Corresponding 3D object to the player object was not found!");
    }
    player = makeLightObject(name, model, orientation, heading, position, sceneId, world,
                             fireChance, kind, canBeViewpoint, 1);
    return player;
}

void ObjectStore::drawScene(const Mat3* view, const Vec3* viewPosition, int skipPlayer) {
    // The scene's models come first: their textured faces claim their pixels in the span buffer
    // before any placed object is drawn.
    for (int i = 0; i < objectCount; ++i) {
        Object3D* model = objects[i];
        // A model with sceneId −1 fails this test for any scene numbered from 0, and so appears
        // only through its placed copies.
        if (model->sceneId != currentScene) continue;
        model->drawAt(view, viewPosition, &model->orientation, &model->position);
    }
    for (int i = 0; i < lightObjectCount; ++i) {
        LightObject* object = lightObjects[i];
        if (object->sceneId != currentScene || object->visible == 0) continue;
        object->draw(*view, *viewPosition);
    }
    if (skipPlayer == 0 && player != nullptr) player->draw(*view, *viewPosition);
}

void Object3D::clearPointFlags() {
    // After a failed load numberOfPoints is 0, so the loop does not touch the flag arrays, which
    // are null by then.
    for (int i = 0; i < numberOfPoints; ++i) {
        pointTransformed[i] = 0;
        pointProjected[i] = 0;
    }
}

void Object3D::drawAt(const Mat3* view, const Vec3* viewPosition, const Mat3* placement,
                      const Vec3* at) {
    // Several placements can share one model and its point caches. Without this, points computed
    // for the previous placement would count as valid for this one.
    clearPointFlags();
    // The viewer in model space: the rows of the placement applied to the offset from the
    // model's origin (exact for the pure rotations that all placements are).
    Vec3 offset;
    viewPosition->subtract(*at, offset);
    offset.rotate(*placement, viewerInObject);
    // The reverse difference, from the viewer to the model's origin, which the next line turns
    // into view space. With the viewer at z 100 and the model at z 40, offset has z 60 and this
    // has z −60 before the turn.
    at->subtract(*viewPosition, objectInViewer);
    objectInViewer *= *view;
    placement->product(*view, objectToViewer);
    // A model that failed to load has no tree to draw.
    if (loadFailed != 0) return;
    // The traversal reads the globals set above, so they must be complete before it starts at the
    // root.
    drawBspTree(0);
}
