// Whole-degree angles: cosines and sines come from cosTable and sinTable (declared with the
// game's globals), never from a trigonometric function once the tables are filled.
#pragma once

// Fills both tables with cos and sin of i·π/180, computed in double and stored as float.
void fillAngleTables();

// c = cos a and s = sin a from the tables. A negative angle uses the table entry of its size
// with the sine negated. An angle beyond ±359 (a robot may turn by 360) is first reduced
// modulo 360; inside that range nothing is reduced.
void angleLookup(int a, float& c, float& s);
