// The one store of the game's models and placed objects. Models are read once and own their
// geometry; placed objects are light copies that point to a stored model. The store knows the
// current scene and draws it.
#pragma once

#include "engine/light_object.h"
#include "engine/mat3.h"
#include "engine/vec3.h"

struct Object3D;
struct TextureManager;

class ObjectStore {
public:
    static constexpr int MAX_OBJECTS = 10;        // models
    static constexpr int MAX_LIGHT_OBJECTS = 30;  // placed objects, the player not counted

    ObjectStore();
    ~ObjectStore();
    ObjectStore(const ObjectStore&) = delete;
    ObjectStore& operator=(const ObjectStore&) = delete;

    // The stored model of that name, or a new model read from fileName with the other
    // arguments. A model whose file cannot be read is stored all the same, marked as failed.
    // An eleventh model ends the game with "Already stored maximum number of 3D objects!", even
    // when its name is already stored.
    Object3D* addObject(const char* name, const char* fileName, const Mat3* orientation,
                        const Vec3* position, TextureManager* textures, int sceneId,
                        int gridCellSize, const Vec3* startPosition, const Vec3* shotOrigin);

    // Places a copy of the stored model objectName; its fireCooldown and work fields start at 0.
    LightObject* addLightObject(const char* name, const char* objectName, const Mat3* orientation,
                                int heading, const Vec3* position, int sceneId, Object3D* world,
                                int fireChance, int kind, int canBeViewpoint, int visible);

    // Makes the player's figure once (visible, kept apart from the placed objects); a later call
    // returns the first player unchanged.
    LightObject* createPlayerObject(const char* name, const char* objectName,
                                    const Mat3* orientation, int heading, const Vec3* position,
                                    int sceneId, Object3D* world, int fireChance, int kind,
                                    int canBeViewpoint);

    // Draws the current scene seen from viewPosition through the view matrix: its models in store
    // order, then its visible placed objects, then the player's figure (whatever its scene)
    // unless skipPlayer is nonzero.
    void drawScene(const Mat3* view, const Vec3* viewPosition, int skipPlayer);

    // The first stored model of exactly that name, or null.
    Object3D* findObject(const char* name) const;

    int currentScene = 0;
    Object3D** objects;
    int objectCapacity = MAX_OBJECTS;
    int objectCount = 0;
    LightObject** lightObjects;
    int lightObjectCapacity = MAX_LIGHT_OBJECTS;
    int lightObjectCount = 0;
    int viewIndex = -1;  // the placed object whose view Tab shows; −1 none
    LightObject* player = nullptr;

private:
    LightObject* makeLightObject(const char* name, Object3D* model, const Mat3* orientation,
                                 int heading, const Vec3* position, int sceneId, Object3D* world,
                                 int fireChance, int kind, int canBeViewpoint, int visible) const;
};

// The game's one store (game/global_objects.cpp; tools/common/standalone_objects.cpp for tools
// and tests).
extern ObjectStore objectStore;
