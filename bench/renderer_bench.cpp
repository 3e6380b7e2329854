// The renderer benchmark: frames of fixed viewpoints drawn headless at 640 × 480, against the
// time of only clearing the frame, depth and span buffers. Before anything is timed, each
// viewpoint's frame and depth buffer are hashed and compared with the recorded hash, so that a
// faster renderer that draws differently fails instead of looking good.
//
//   orvan_bench                          every viewpoint, Google Benchmark's usual timing
//   orvan_bench --print-hashes           the hashes of the frames as this build draws them
//   orvan_bench --write-frames           also writes each viewpoint's frame as NAME.png
//   orvan_bench --benchmark_filter=...   the usual Google Benchmark options
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/synthetic_scene.h"
#include "engine/angles.h"
#include "game/globals.h"
#include "platform/kit/png_writer.h"
#include "tools/qvdview/scene_frame.h"

namespace {

std::vector<std::uint8_t> frame(640 * 480);
SyntheticScene* scene = nullptr;

void drawView(const Viewpoint& v) {
    clearWorldFrame();
    const Mat3 identity(1, 0, 0, 0, 1, 0, 0, 0, 1);
    const Mat3 view = viewOf(v);
    const Vec3 origin;
    scene->model->drawAt(&view, &v.eye, &identity, &origin);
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

void drawFrame(benchmark::State& state, const Viewpoint* v) {
    for (auto _ : state) {
        drawView(*v);
        benchmark::ClobberMemory();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()),
                                               benchmark::Counter::kIsRate);
    int most = 0;
    for (int y = 0; y < 480; ++y) most = usedSpanRecords[y] > most ? usedSpanRecords[y] : most;
    state.counters["span_records"] = most;
}

}  // namespace

int main(int argc, char** argv) {
    bool printHashes = false;
    bool writeFrames = false;
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--print-hashes") == 0) {
            printHashes = true;
        } else if (std::strcmp(argv[i], "--write-frames") == 0) {
            writeFrames = true;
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
    scene = &synthetic;

    int wrong = 0;
    for (int i = 0; i < syntheticViewpointCount; ++i) {
        const Viewpoint& v = syntheticViewpoints[i];
        drawView(v);
        const unsigned long long h = frameHash();
        if (writeFrames) {
            MGL_PaletteEntry palette[256];
            gamePalette(palette);
            const std::string file = std::string(v.name) + ".png";
            if (!writeIndexedPng(file.c_str(), frameBuffer, 640, 480, 640, palette)) {
                std::fprintf(stderr, "orvan_bench: cannot write %s\n", file.c_str());
                return 1;
            }
        }
        if (printHashes) {
            std::printf("%s 0x%016llxull\n", v.name, h);
        } else if (h != v.frameHash) {
            std::fprintf(stderr, "orvan_bench: the frame of %s has hash 0x%016llx, not 0x%016llx\n",
                         v.name, h, v.frameHash);
            ++wrong;
        }
    }
    if (printHashes) return 0;
    if (wrong != 0) return 1;

    benchmark::RegisterBenchmark("clear_only", clearOnly);
    for (int i = 0; i < syntheticViewpointCount; ++i) {
        const Viewpoint* v = &syntheticViewpoints[i];
        benchmark::RegisterBenchmark((std::string("frame/") + v->name).c_str(), drawFrame, v);
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    frameBuffer = nullptr;
    return 0;
}
