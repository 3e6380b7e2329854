// The loop callback and the jumps: moves the world once per main-loop iteration, polls the held
// keys, and takes the running jump one step per drawn frame.
#pragma once

// In the walking mode: spins the visible placed objects of the current scene, steers its
// robots, opens the secret screen on its key combination (once per run), and polls the held
// keys for walking, strafing, running, turning and starting a jump.
void updateWorld();

// One step of the running jump (jumpStep ≥ 0): the viewer moves along the jump's arc and its
// view tilts or rolls; the jump ends after its ninth step or at the first step refused.
// drawFrame calls it right after clearing the back buffer, in every game mode.
void advanceJump();

// The three letter keys (set-1 scan codes) that open the secret screen when held together.
constexpr int SECRET_KEY_1 = 0x18;  // O
constexpr int SECRET_KEY_2 = 0x2F;  // V
constexpr int SECRET_KEY_3 = 0x31;  // N
