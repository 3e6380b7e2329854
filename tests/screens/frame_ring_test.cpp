// Animated bitmaps: the ring of frames loaded from numbered files, and a frame that is missing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/frame_ring.h"
#include "platform/kit/mgl.h"
#include "tests/screens/frame_files.h"
#include "tests/support/fatal_error.h"

namespace {

const char* const INCOMPLETE = "Konnte animated Bitmap nicht vollständig laden!";

// The colours of the frames met from head along next, steps + 1 of them.
std::vector<int> coloursAlong(const FrameRing& ring, int steps) {
    std::vector<int> colours;
    const FrameNode* node = ring.head;
    for (int i = 0; i <= steps; ++i, node = node->next) {
        colours.push_back(frameColour(node->bitmap));
    }
    return colours;
}

TEST(FrameRing, FourteenFramesRunFromOneToFourteenAndBack) {
    ScopedTempDir dir;
    writeFrames(dir, "s", 14);
    FrameRing ring("s", 14);
    ASSERT_NE(ring.head, nullptr);
    std::vector<int> expected;
    for (int k = 1; k <= 14; ++k) expected.push_back(k);
    expected.push_back(1);
    EXPECT_EQ(coloursAlong(ring, 14), expected);
    EXPECT_EQ(frameColour(ring.last->bitmap), 14);
    EXPECT_EQ(ring.last->next, ring.head);
    // Loaded without the file's palette: the pixels are indices of the game's palette.
    EXPECT_EQ(ring.head->bitmap->pal, nullptr);
}

TEST(FrameRing, OneFrameIsANodeThatFollowsItself) {
    ScopedTempDir dir;
    writeFrames(dir, "orvan", 1);
    FrameRing ring("orvan", 1);
    ASSERT_NE(ring.head, nullptr);
    EXPECT_EQ(ring.head, ring.last);
    EXPECT_EQ(ring.head->next, ring.head);
}

TEST(FrameRing, NamesAreTheBaseAndTheNumberWithoutPadding) {
    ScopedTempDir dir;
    writeFrames(dir, "f", 12);
    dir.write("f01.bmp", frameBitmap(99));  // would be frame 1 if numbers were padded
    FrameRing ring("f", 12);
    EXPECT_EQ(coloursAlong(ring, 11), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
}

// Every frame already loaded is freed before the message (the sanitizer build sees a leak
// otherwise): the first frame loaded, one in the middle and the last.
class MissingFrame : public ::testing::TestWithParam<int> {};

TEST_P(MissingFrame, IsFatalAndFreesTheFramesLoaded) {
    ScopedTempDir dir;
    writeFrames(dir, "w", 14, GetParam());
    EXPECT_EQ(fatalMessageOf([] { FrameRing ring("w", 14); }), INCOMPLETE);
}

INSTANTIATE_TEST_SUITE_P(FrameRing, MissingFrame, ::testing::Values(14, 7, 1));

TEST(FrameRing, AFrameThatIsNoBitmapIsFatal) {
    ScopedTempDir dir;
    writeFrames(dir, "w", 3);
    dir.write("w2.bmp", "BM this is not a bitmap");
    EXPECT_EQ(fatalMessageOf([] { FrameRing ring("w", 3); }), INCOMPLETE);
}

TEST(FrameRing, NoFramesAtAllIsFatal) {
    ScopedTempDir dir;
    EXPECT_EQ(fatalMessageOf([] { FrameRing ring("w", 0); }), INCOMPLETE);
}

TEST(FrameRing, FreedRingIsEmptyAndCanBeDestroyed) {
    ScopedTempDir dir;
    writeFrames(dir, "s", 3);
    FrameRing ring("s", 3);
    ring.freeFrames();
    EXPECT_EQ(ring.head, nullptr);
    EXPECT_EQ(ring.last, nullptr);
    ring.freeFrames();  // and again, as the destructor does
}

}  // namespace
