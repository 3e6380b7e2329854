// The kit's result codes: the last failure is recorded and taken once.
#include "platform/kit/mgl.h"

namespace {
int lastResult = grOK;
}  // namespace

// A later code overwrites one not yet taken, and a success must not be assumed to clear it:
// MGL_createMemoryDC records failures only.
void MGL_setResult(int code) { lastResult = code; }

// Taking resets the record: after MGL_createMemoryDC(0, 10) the first call returns grInvalidMode,
// the next grOK.
int MGL_takeResult() {
    int code = lastResult;
    lastResult = grOK;
    return code;
}

// Returns string literals, so the caller frees nothing.
const char* MGL_resultMessage(int code) {
    switch (code) {
        case grOK: return "No error";
        case grNoInit: return "Graphics not initialised";
        case grNotDetected: return "Graphics hardware not detected";
        case grInvalidMode: return "Invalid display mode";
        case grNoModes: return "No suitable display modes available";
        case grNoMem: return "Not enough memory";
        case grFontNotFound: return "Font file not found";
        case grBitmapNotFound: return "Bitmap file not found";
        case grBadFile: return "File is damaged or of an unknown format";
        case grNoWindow: return "The window could not be opened";
        case grFailed: return "Operation failed";
        default: return "Unknown error";
    }
}
