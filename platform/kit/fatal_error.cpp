// The fatal-error funnel: every message that ends the game comes through here.
#include <cstdio>
#include <cstdlib>

#include "platform/kit/mgl.h"

namespace {
MGL_FatalErrorHandler fatalHandler = nullptr;
MGL_FatalErrorDisplay fatalDisplay = nullptr;
}  // namespace

MGL_FatalErrorHandler MGL_setFatalErrorHandler(MGL_FatalErrorHandler handler) {
    MGL_FatalErrorHandler previous = fatalHandler;
    fatalHandler = handler;
    return previous;
}

void MGL_setFatalErrorDisplay(MGL_FatalErrorDisplay display) { fatalDisplay = display; }

void MGL_reportFatalError(const char* message) {
    if (fatalHandler) fatalHandler(message);
    std::fprintf(stderr, "MGL Fatal Error!: %s\n", message);
    std::fflush(stderr);
    if (fatalDisplay) {
        // Once only: a failure while the box is shown must not come back here.
        MGL_FatalErrorDisplay display = fatalDisplay;
        fatalDisplay = nullptr;
        display("MGL Fatal Error!", message);
    }
    // exit, not _exit: the global objects' destructors run, in reverse order of construction.
    std::exit(1);
}
