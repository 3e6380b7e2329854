// The renderer benchmark: frames of fixed viewpoints drawn headless at 640 × 480, against the
// time of only clearing the frame, depth and span buffers. Before anything is timed, each
// viewpoint's frame and depth buffer are hashed and compared with the recorded hash, so that a
// faster renderer that draws differently fails instead of looking good.
//
// Viewpoints: a synthetic scene built in code, and the city and both houses read from a folder
// of game files (the build's game folder next to the executable, or --world DIR). A world other
// than the one whose fingerprint and hashes are recorded in world_scene.cpp is an error.
//
//   orvan_bench                          every viewpoint, Google Benchmark's usual timing
//   orvan_bench --world DIR              the game's scenes from DIR
//   orvan_bench --print-hashes           the hashes as this build draws them, to be recorded
//   orvan_bench --write-frames           writes each viewpoint's frame as NAME.png into the
//                                        working folder and stops: no check, no timing, so that
//                                        the frames of a changed world can be looked at
//   orvan_bench --benchmark_filter=...   the usual Google Benchmark options
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/synthetic_scene.h"
#include "bench/world_scene.h"
#include "engine/angles.h"
#include "game/globals.h"
#include "platform/kit/png_writer.h"
#include "tools/qvdview/scene_frame.h"

namespace {

std::vector<std::uint8_t> frame(640 * 480);

struct Shot {
    const Viewpoint* view;
    Object3D* model;
};

void drawShot(const Shot& s) {
    clearWorldFrame();
    const Mat3 identity(1, 0, 0, 0, 1, 0, 0, 0, 1);
    const Mat3 view = viewOf(*s.view);
    const Vec3 origin;
    s.model->drawAt(&view, &s.view->eye, &identity, &origin);
}

// FNV-1a over the frame's pixels and the depth buffer's bytes.
unsigned long long frameHash() {
    unsigned long long h = 14695981039346656037ull;
    const auto mix = [&h](const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    };
    mix(frameBuffer, 640 * 480);
    mix(zBuffer, sizeof(float) * 640 * 480);
    return h;
}

void clearOnly(benchmark::State& state) {
    for (auto _ : state) {
        clearWorldFrame();
        benchmark::ClobberMemory();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                               benchmark::Counter::kIsRate);
}

void drawFrame(benchmark::State& state, Shot shot) {
    for (auto _ : state) {
        drawShot(shot);
        benchmark::ClobberMemory();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                               benchmark::Counter::kIsRate);
    int most = 0;
    for (int y = 0; y < 480; ++y) most = usedSpanRecords[y] > most ? usedSpanRecords[y] : most;
    state.counters["span_records"] = most;
}

// The game folder beside the executable (build/game for build/orvan_bench).
std::string defaultWorldFolder() {
    std::error_code error;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string("game") : (exe.parent_path() / "game").string();
}

bool writeFrame(const std::filesystem::path& file) {
    MGL_PaletteEntry palette[256];
    fillGamePalette(palette);
    return writeIndexedPng(file.c_str(), frameBuffer, 640, 480, 640, palette);
}

}  // namespace

int main(int argc, char** argv) {
    bool printHashes = false;
    bool writeFrames = false;
    bool worldGiven = false;
    std::string worldFolder = defaultWorldFolder();
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--print-hashes") == 0) {
            printHashes = true;
        } else if (std::strcmp(argv[i], "--write-frames") == 0) {
            writeFrames = true;
        } else if (std::strcmp(argv[i], "--world") == 0 && i + 1 < argc) {
            worldFolder = argv[++i];
            worldGiven = true;
        } else {
            args.push_back(argv[i]);
        }
    }
    int count = static_cast<int>(args.size());
    benchmark::Initialize(&count, args.data());
    if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 2;

    fillAngleTables();
    frameBuffer = frame.data();
    SyntheticScene synthetic;

    // The model reader rewrites its dumps in the working folder: read the world in a scratch one.
    const std::filesystem::path here = std::filesystem::current_path();
    worldFolder = std::filesystem::absolute(worldFolder).string();
    char scratch[] = "/tmp/orvan_bench.XXXXXX";
    if (mkdtemp(scratch) == nullptr) {
        std::perror("orvan_bench: scratch folder");
        return 1;
    }
    std::filesystem::current_path(scratch);
    WorldScene world(worldFolder);
    std::filesystem::current_path(here);
    std::filesystem::remove_all(scratch);
    if (!world.loaded) {
        std::fprintf(stderr, "orvan_bench: no city and houses in %s%s\n", worldFolder.c_str(),
                     worldGiven ? "" : "; only the synthetic scene is drawn");
        if (worldGiven) return 1;
    }
    // Frame hashes recorded with another world would fail or, worse, be skipped: a world that is
    // not the recorded one is an error until someone has looked at its frames and recorded them.
    const bool checked = !printHashes && !writeFrames;
    if (world.loaded && world.fingerprint != recordedWorldFingerprint && checked) {
        std::fprintf(stderr,
                     "orvan_bench: the world in %s has fingerprint 0x%016llx, not the recorded "
                     "0x%016llx, so its frames cannot be checked. Look at its frames "
                     "(orvan_bench --write-frames), then record the values that "
                     "orvan_bench --print-hashes gives in bench/world_scene.cpp "
                     "(recordedWorldFingerprint and the hashes of worldViewpoints)\n",
                     worldFolder.c_str(), world.fingerprint, recordedWorldFingerprint);
        return 1;
    }

    std::vector<Shot> shots;
    for (int i = 0; i < syntheticViewpointCount; ++i)
        shots.push_back(Shot{&syntheticViewpoints[i], synthetic.model.get()});
    if (world.loaded) {
        for (int i = 0; i < worldViewpointCount; ++i) {
            shots.push_back(Shot{&worldViewpoints[i].view,
                                 world.models[static_cast<std::size_t>(worldViewpoints[i].scene)].get()});
        }
        if (printHashes) std::printf("world fingerprint 0x%016llxull\n", world.fingerprint);
    }

    int wrong = 0;
    for (std::size_t i = 0; i < shots.size(); ++i) {
        const Viewpoint& v = *shots[i].view;
        drawShot(shots[i]);
        const unsigned long long h = frameHash();
        if (writeFrames) {
            const std::filesystem::path file = here / (std::string(v.name) + ".png");
            if (!writeFrame(file)) {
                std::fprintf(stderr, "orvan_bench: cannot write %s\n", file.c_str());
                return 1;
            }
            std::printf("wrote %s\n", file.c_str());
        }
        if (printHashes) {
            std::printf("%s 0x%016llxull\n", v.name, h);
        } else if (checked && h != v.frameHash) {
            std::fprintf(stderr, "orvan_bench: the frame of %s has hash 0x%016llx, not 0x%016llx\n",
                         v.name, h, v.frameHash);
            ++wrong;
        }
    }
    if (!checked) return 0;
    if (wrong != 0) return 1;

    benchmark::RegisterBenchmark("clear_only", clearOnly);
    for (const Shot& s : shots)
        benchmark::RegisterBenchmark((std::string("frame/") + s.view->name).c_str(), drawFrame, s);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    frameBuffer = nullptr;
    return 0;
}
