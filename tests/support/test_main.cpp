// Entry of every test program: fatal errors throw FatalError instead of ending the process.
#include <gtest/gtest.h>

#include "platform/kit/mgl.h"
#include "tests/support/fatal_error.h"

namespace {
void throwFatal(const char* message) { throw FatalError(message); }
}  // namespace

int main(int argc, char** argv) {
    MGL_setFatalErrorHandler(throwFatal);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
