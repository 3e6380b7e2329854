// Feeds arbitrary bytes to the model reader as a model file, with a collision grid, as the game
// loads its models. The fatal errors a file can raise (a missing texture file, correspondences
// without a mapping, a full grid cell) unwind back here instead of ending the run; a model file
// must never crash the reader, read out of bounds, hang or leak.
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include "engine/angles.h"
#include "engine/object3d.h"
#include "engine/texture_manager.h"
#include "platform/kit/mgl.h"
#include "tests/engine/texture_bitmap.h"

namespace {

struct FatalErrorRaised {};

void unwind(const char*) { throw FatalErrorRaised{}; }

void writeFile(const char* name, const void* bytes, std::size_t size) {
    std::FILE* f = std::fopen(name, "wb");
    if (!f) return;
    std::fwrite(bytes, 1, size, f);
    std::fclose(f);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fillAngleTables();
    MGL_setFatalErrorHandler(unwind);
    // The texture the seed models name, in the working folder, where the game looks first.
    const std::string bitmap = textureBitmap();
    writeFile("tile.bmp", bitmap.data(), bitmap.size());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    writeFile("fuzz-model.qvd", data, size);
    TextureManager textures(TEXTURE_LIST_CAPACITY);
    try {
        Object3D model("FUZZ", "fuzz-model.qvd", Mat3(1, 0, 0, 0, 1, 0, 0, 0, 1), Vec3(),
                       &textures, 0, 40, Vec3(), Vec3());
    } catch (const FatalErrorRaised&) {
    }
    return 0;
}
