// Door files of any content: reading one either ends with one of the door list's two messages
// or gives a list of exactly its count of doors, each either in reach between two stored models
// or out of reach of every scene.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include "engine/angles.h"
#include "engine/door.h"
#include "engine/object3d.h"
#include "engine/object_store.h"
#include "game/global_objects.h"
#include "platform/kit/mgl.h"
#include "platform/sound/audio_output.h"

// The fuzz build links neither a back end nor the stand-alone objects: no sound output, and
// the store the door list looks its models up in.
AudioOutput* audioOutputOpen(SoundMixer*, int*) { return nullptr; }
void audioOutputClose(AudioOutput*) {}
void audioOutputNote(AudioOutput*, const SoundEvent&) {}
SoundManager soundManager;
ObjectStore objectStore;

namespace {
struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
};
void refuse(const char* message) { throw Refused(message); }

// Models that cannot be read are stored by name all the same, which is all the doors need.
void addModels() {
    const Mat3 identity(1, 0, 0, 0, 1, 0, 0, 0, 1);
    const Vec3 origin;
    objectStore.addObject("LAB", "missing.qvd", &identity, &origin, nullptr, 0, -1, &origin,
                          &origin);
    objectStore.addObject("LAB2", "missing.qvd", &identity, &origin, nullptr, 1, -1, &origin,
                          &origin);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        MGL_setFatalErrorHandler(refuse);
        fillAngleTables();
        addModels();
        return true;
    }();
    (void)ready;
    std::FILE* file = std::fopen("doors.qvd", "wb");
    if (!file) return 0;
    std::fwrite(data, 1, size, file);
    std::fclose(file);

    static DoorList list;
    try {
        list.loadDoors("doors.qvd");
    } catch (const Refused&) {
        return 0;
    }
    if (list.count < 0 || list.count > 2000 || list.doors == nullptr) std::abort();
    for (int i = 0; i < list.count; ++i) {
        const Door& door = list.doors[i];
        const bool inReach = door.sceneA != -1 || door.sceneB != -1;
        if (inReach && (door.objectA == nullptr || door.objectB == nullptr)) std::abort();
    }
    return 0;
}
