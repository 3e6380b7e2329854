// Doors join the scenes: a one-way passage from a point in one model to a point in another.
// A way back is a second door. The game's one list is the global `doorList`, read from the door
// file once all models are in the object store.
#pragma once

#include "engine/vec3.h"

struct Object3D;

struct Door {
    Vec3 pointA;                  // the eye position from which the door is used
    Vec3 pointB;                  // where the viewer is put
    Object3D* objectA = nullptr;  // the model in which pointA lies
    Object3D* objectB = nullptr;  // the model in which pointB lies; the viewer's new world
    int sceneA = -1;              // the door is usable only while this scene is current
    int sceneB = -1;              // the scene that becomes current
};

class DoorList {
public:
    DoorList() = default;
    ~DoorList();
    DoorList(const DoorList&) = delete;
    DoorList& operator=(const DoorList&) = delete;

    // Reads a door file and replaces the list. The file: a line with the number of doors (0 to
    // 2000), then five lines a door: a label, the first model's name, the first point, the second
    // model's name, the second point. A point is three reals, each followed by one separator
    // character ("100, 30, -100", "100,30,-100" and "100 30 -100" read alike). Model names are
    // looked up in the object store. A file that cannot be opened ends the game with "Couldn't
    // read door specifications!", a count out of range with "Wrong number of doors specified in
    // file!". A door that names a model the store does not hold stays in the list with both
    // scenes −1, so it is never in reach.
    void loadDoors(const char* fileName);

    int count = 0;
    Door* doors = nullptr;  // exactly count doors; null before the file is read
};

// The game's one door list, read by the scene set-up.
extern DoorList doorList;
