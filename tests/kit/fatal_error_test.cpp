// The real fatal-error routine, run in a child process: message on stderr, exit code 1, and the
// destructors of the global objects run on the way out.
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/kit/mgl.h"

namespace {

struct ReportsItsDestruction {
    ~ReportsItsDestruction() { std::fputs("global object destroyed\n", stderr); }
};

void dieWithTheRealRoutine() {
    static ReportsItsDestruction global;
    MGL_setFatalErrorHandler(nullptr);
    MGL_reportFatalError("Font not found!");
}

TEST(FatalErrorDeathTest, EndsTheProcessWithCodeOneAndTheTextOnStderr) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(dieWithTheRealRoutine(), testing::ExitedWithCode(1),
                "MGL Fatal Error!: Font not found!(.|\n)*global object destroyed");
}

}  // namespace
