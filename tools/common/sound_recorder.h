// Which of the game's sounds were played, for the tools and the tests. The engine plays its
// sounds through the sound manager, which plays only sounds it has loaded; the recorder loads
// the game's 17 numbers into the stand-alone sound manager as silent sounds one sample long and
// reads the headless sound output's log of plays.
#pragma once

#include <vector>

class SoundRecorder {
public:
    // The one recorder of the program; loads the sounds on first use. Without a sound device
    // (or when other sounds were loaded first) it records nothing.
    static SoundRecorder& instance();

    // The numbers of the sounds played since the last call, in order. Afterwards every sound
    // has ended, so the next play of any number is heard (and recorded) again.
    std::vector<int> takePlayed();

private:
    SoundRecorder();
    std::vector<int> soundOfBuffer_;  // device buffer number → sound number
};
