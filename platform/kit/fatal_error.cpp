// The fatal-error funnel: every message that ends the game comes through here.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/kit/mgl.h"

namespace {
MGL_FatalErrorHandler fatalHandler = nullptr;
MGL_FatalErrorDisplay fatalDisplay = nullptr;
MGL_FatalErrorText fatalText = nullptr;
}  // namespace

MGL_FatalErrorHandler MGL_setFatalErrorHandler(MGL_FatalErrorHandler handler) {
    MGL_FatalErrorHandler previous = fatalHandler;
    fatalHandler = handler;
    return previous;
}

void MGL_setFatalErrorDisplay(MGL_FatalErrorDisplay display, MGL_FatalErrorText toPlayerText) {
    fatalDisplay = display;
    fatalText = toPlayerText;
}

void MGL_reportFatalError(const char* message) {
    if (fatalHandler) fatalHandler(message);
    // Once only: a failure while the message is shown must not come back here.
    const MGL_FatalErrorDisplay display = fatalDisplay;
    const MGL_FatalErrorText toPlayerText = fatalText;
    fatalDisplay = nullptr;
    fatalText = nullptr;
    const std::string text = toPlayerText ? toPlayerText(message) : message;
    std::fprintf(stderr, "MGL Fatal Error!: %s\n", text.c_str());
    std::fflush(stderr);
    if (display) display("MGL Fatal Error!", text.c_str());
    // exit, not _exit: the global objects' destructors run, in reverse order of construction.
    std::exit(1);
}
