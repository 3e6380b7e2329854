// The loop callback: moves the world once per main-loop iteration and polls the held keys.
#pragma once

void updateWorld();
