// What makes the game with the headless back end the runner: this file is linked into
// orvan-headless alone. The back end is linked into test programs and tools as well, which have
// command lines of their own, so it reads the command line only when this start asks it to.
// It runs before any of the game's global objects is built (they read the game's files), so
// that --help works in any folder and a bad argument is said first; and, as in the game, the
// fatal-error routine gives standard error the game's Windows-1252 texts in UTF-8.
#include "platform/headless/headless_runner.h"
#include "platform/kit/mgl.h"
#include "platform/kit/player_text.h"

namespace {

// glibc calls a program's init functions with the argc, argv and envp that main gets, also
// when the program is started through the dynamic loader (ld-linux ... orvan-headless SCRIPT:
// argv[0] is then the runner, not the loader) and where no /proc is mounted. Priority 101 runs
// it before every constructor of the game's global objects, which have none.
__attribute__((constructor(101))) void startRunner(int argc, char** argv, char** /*envp*/) {
    MGL_setFatalErrorDisplay(nullptr, utf8FromWindows1252);
    headlessStartRunner(argc, argv);
}

}  // namespace
