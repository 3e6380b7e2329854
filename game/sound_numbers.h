// The game's sounds by number: the order in which the scene set-up loads them.
#pragma once

enum SoundNumber {
    SOUND_APPLAUSE = 0,      // "Applause.wav"
    SOUND_ARGH = 1,          // "argh.wav"
    SOUND_FLUSH = 2,         // "flush.wav"
    SOUND_CHEERS = 3,        // "crdchers.wav"
    SOUND_SUPERB = 4,        // "superb.wav"
    SOUND_BUBBLE = 5,        // "bubble.wav"
    SOUND_SPACE_DOOR = 6,    // "spacdoor.wav"
    SOUND_CAMERA = 7,        // "camera.wav"
    SOUND_DANGER = 8,        // "danger.wav": the energy is low
    SOUND_GONG = 9,          // "gong.wav"
    SOUND_MODEM = 10,        // "modem.wav", the only looping one
    SOUND_TERMINATED = 11,   // "termnatd.wav"
    SOUND_SLURP = 12,        // "slurp.wav"
    SOUND_REFUSED = 13,      // "aa.wav": a move refused
    SOUND_HIT = 14,          // "aagh.wav": a robot's shot hit
    SOUND_FALL = 15,         // "fall.wav": a fall that costs energy
    SOUND_JUMP_LANDING = 16, // "fffp.wav"
};
