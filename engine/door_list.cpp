// Reading the door file into the door list.
#include <cstdlib>
#include <cstring>

#include "engine/door.h"
#include "engine/line_reader.h"
#include "engine/object3d.h"
#include "engine/object_store.h"
#include "platform/kit/mgl.h"

namespace {

constexpr long MAX_DOORS = 2000;

// The three reals of a point line, each read as strtod reads it, the next from one character
// after the place where the previous one ended (the separator). Where no number can be read
// the value is 0. The separator skip never passes the line's end.
Vec3 readPoint(const char* line) {
    float values[3];
    const char* place = line;
    for (float& value : values) {
        char* end = nullptr;
        value = static_cast<float>(std::strtod(place, &end));
        place = *end != '\0' ? end + 1 : end;
    }
    return Vec3(values[0], values[1], values[2]);
}

}  // namespace

DoorList::~DoorList() { delete[] doors; }

void DoorList::loadDoors(const char* fileName) {
    LineReader reader;
    if (!reader.open(fileName)) MGL_reportFatalError("Couldn't read door specifications!");

    char line[LINE_BUFFER_SIZE];
    reader.readLine(line);
    const long n = std::strtol(line, nullptr, 10);
    if (n < 0 || n > MAX_DOORS) MGL_reportFatalError("Wrong number of doors specified in file!");

    delete[] doors;
    count = static_cast<int>(n);
    doors = new Door[count];

    for (int i = 0; i < count; ++i) {
        Door& door = doors[i];
        reader.readLine(line);  // the label, never interpreted
        reader.readLine(line);
        door.objectA = objectStore.findObject(line);
        reader.readLine(line);
        door.pointA = readPoint(line);
        reader.readLine(line);
        door.objectB = objectStore.findObject(line);
        reader.readLine(line);
        door.pointB = readPoint(line);
        // A door that names a model the store does not hold would move the viewer into no world:
        // it stays in the list with no scene, so it is never in reach.
        if (door.objectA != nullptr && door.objectB != nullptr) {
            door.sceneA = door.objectA->sceneId;
            door.sceneB = door.objectB->sceneId;
        }
    }
}
