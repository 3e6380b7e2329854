// The game's own global objects as main finds them: the text screens with their kinds, the four
// animations with the frames of their own files, the question catalogue with its frame delay
// and the quiz animations in their places, and the world empty with the viewer at its first
// place.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/door.h"
#include "engine/object_store.h"
#include "engine/texture_manager.h"
#include "engine/viewer.h"
#include "game/global_objects.h"
#include "game/globals.h"
#include "platform/kit/mgl.h"

namespace {

// The tests here only read the globals, which are built before main runs, so the values hold only
// while nothing else in the process has changed them first.
TEST(GameGlobalObjects, TextScreensHaveTheirKindsStepAndLogoPeriod) {
    const struct {
        const char* name;
        const TextScroller* screen;
        int kind;
    } cases[] = {
        {"intro", &introScroller, 0},
        {"ending", &extroScroller, 1},
        {"game over", &gameOverScroller, 2},
        {"secret", &secretScroller, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.screen->kind, c.kind);
        EXPECT_EQ(c.screen->stepMicroseconds, 20000u);
        EXPECT_EQ(c.screen->framesEvery, 5);
        EXPECT_EQ(c.screen->file, nullptr);  // opened only when shown
    }
}

// Compares size and line length before the pixels: the && chain stops at the first difference, so
// memcmp runs only when both surfaces have the same byte count, bytesPerLine times height. That
// count takes in any padding at the end of a line, and palettes are not compared.
bool samePixels(const MGL_Bitmap& a, const MGL_Bitmap& b) {
    return a.width == b.width && a.height == b.height && a.bytesPerLine == b.bytesPerLine &&
           std::memcmp(a.surface, b.surface,
                       static_cast<std::size_t>(a.bytesPerLine) * a.height) == 0;
}

TEST(GameGlobalObjects, EachAnimationHoldsTheFourteenFramesOfItsOwnFilesInARing) {
    const struct {
        const FrameRing* ring;
        const char* baseName;
    } cases[] = {
        {&screenAnimation, "orvan"},
        {&askAnimation, "f"},
        {&rightAnimation, "s"},
        {&wrongAnimation, "w"},
    };
    // Walks each ring by its next pointers from head, loading every expected frame afresh from its
    // file. The order counts as well as the content: the third node of the first ring must match
    // orvan3.bmp.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.baseName);
        const FrameNode* node = c.ring->head;
        for (int n = 1; n <= 14; ++n) {
            // An assertion rather than an expectation, because the node is dereferenced below; a
            // chain that breaks off early ends the test here.
            ASSERT_NE(node, nullptr) << "frame " << n;
            const std::string file = c.baseName + std::to_string(n) + ".bmp";
            MGL_Bitmap* expected = MGL_loadBitmapFile(file.c_str(), 0);
            ASSERT_NE(expected, nullptr) << file;
            EXPECT_TRUE(samePixels(*node->bitmap, *expected)) << file;
            // The expected bitmap belongs to this test, unlike the node's, which stays with the
            // ring.
            MGL_freeBitmap(expected);
            if (n == 14) {
                EXPECT_EQ(node, c.ring->last);
            }
            node = node->next;
        }
        // The loop has stepped on from the fourteenth node, so arriving at head shows that the
        // last frame links back to the first.
        EXPECT_EQ(node, c.ring->head);
    }
}

TEST(GameGlobalObjects, EveryQuestionStartsAtTheFirstFrameOfEachQuizAnimation) {
    const QuestionCatalogue& catalogue = questionCatalogue;
    EXPECT_EQ(catalogue.loadFailed, 0);
    EXPECT_EQ(catalogue.frameDelay, 100000u);
    EXPECT_EQ(catalogue.askAnimation, &askAnimation);
    EXPECT_EQ(catalogue.rightAnimation, &rightAnimation);
    EXPECT_EQ(catalogue.wrongAnimation, &wrongAnimation);
    for (int s = 0; s < SUBJECT_COUNT; ++s) {
        SCOPED_TRACE(subjectKeywords[s]);
        const SubjectQuestions& subject = catalogue.subjects[s];
        // Without this check a subject with no questions would pass, since the loop below would
        // run zero times.
        ASSERT_GT(subject.readCount, 0);
        EXPECT_EQ(subject.attempt, 0);
        EXPECT_EQ(subject.done, 0);
        for (int q = 0; q < subject.readCount; ++q) {
            const QuestionRecord& question = subject.questions[q];
            EXPECT_EQ(question.frameDelay, 100000u) << q;
            // The frames are compared as pointers, so a question must point at the shared ring's
            // own head node; a copy with equal pixels would fail.
            EXPECT_EQ(question.askFrame, askAnimation.head) << q;
            EXPECT_EQ(question.rightFrame, rightAnimation.head) << q;
            EXPECT_EQ(question.wrongFrame, wrongAnimation.head) << q;
        }
    }
}

TEST(GameGlobalObjects, TheWorldIsEmptyAndTheViewerStandsAtItsFirstPlace) {
    EXPECT_EQ(soundManager.count, 0);
    EXPECT_EQ(textureManager.capacity, 50);
    EXPECT_EQ(textureManager.count, 0);
    EXPECT_EQ(objectStore.currentScene, 0);
    EXPECT_EQ(objectStore.objectCapacity, 10);
    EXPECT_EQ(objectStore.lightObjectCapacity, 30);
    EXPECT_EQ(objectStore.objectCount, 0);
    EXPECT_EQ(objectStore.lightObjectCount, 0);
    EXPECT_EQ(objectStore.viewIndex, -1);
    EXPECT_EQ(objectStore.player, nullptr);
    EXPECT_EQ(doorList.count, 0);
    EXPECT_EQ(doorList.doors, nullptr);
    EXPECT_EQ(viewer.position.x, 120.0f);
    EXPECT_EQ(viewer.position.y, 10.0f);
    EXPECT_EQ(viewer.position.z, -120.0f);
    // Compares the matrices byte for byte, which is stricter than comparing floats: 0.0 and -0.0
    // would count as different.
    EXPECT_EQ(std::memcmp(&viewer.orientation, &baseMatrix, sizeof(Mat3)), 0);
    EXPECT_EQ(viewer.pitch, 0);
    EXPECT_EQ(viewer.world, nullptr);
}

}  // namespace
