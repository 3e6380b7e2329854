// The game's constants and its shared state: plain globals, each defined once in globals.cpp.
// The global objects with constructors of their own (sound manager, text screens, animations,
// texture list, object store, door list, viewer, question catalogue) are in global_objects.h.
#pragma once

#include "engine/mat3.h"
#include "engine/vec3.h"

struct MGL_Bitmap;
struct MGL_dc;
struct MGL_font;
struct Object3D;
struct LightObject;
struct Door;
struct QuestionRecord;

// Constants, built before main.
extern const int screenWidth;       // 640: the only display width the game accepts
extern const int screenHeight;      // 480
extern const double screenCentreX;  // 320.0: the projection centre
extern const double screenCentreY;  // 240.0
extern const float aspectRatio;     // 192 / 144 = 1.3333334
extern const Vec3 zeroVector;       // (0, 0, 0)
extern const Vec3 unitZ;            // (0, 0, 1): the texture coordinate of the robots' shot
extern const Vec3 startPosition;    // (120, 10, −120): the viewer's place before scene set-up
// The viewer's orientation before any turn: rows (−1, 0, 0), (0, −aspectRatio, 0), (0, 0, 1).
extern const Mat3 baseMatrix;
extern Mat3 inverseBaseMatrix;      // the scene set-up stores the inverse of baseMatrix here
extern Mat3 placementOrientation;   // the identity; the scene set-up turns it between robots
extern const float jumpRadius;      // (1 / √2) · 176 = 124.45079
extern Vec3 jumpPathForward[9];     // filled by the scene set-up
extern Vec3 jumpPathBack[9];
extern Vec3 jumpPathLeft[9];
extern Vec3 jumpPathRight[9];
extern Mat3 savedViewerMatrix;
extern Mat3 objectViewMatrix;
extern Vec3 objectViewPosition;

enum GameMode {
    MODE_WORLD = 0,
    MODE_QUIZ = 1,
    MODE_REPORT_CARD = 2,
    MODE_EXTRO = 3,
    MODE_KEY_HELP = 4,
    MODE_INTRO = 5,
    MODE_GAME_OVER = 6,
    MODE_SECRET = 7,
};

enum JumpKind {
    JUMP_FORWARD = 0,  // Ctrl+Up
    JUMP_BACK = 1,     // Ctrl+Down
    JUMP_LEFT = 2,     // Ctrl+Left
    JUMP_RIGHT = 3,    // Ctrl+Right
};

// Shared state.
extern GameMode gameMode;  // MODE_INTRO until the intro ends
extern int jumpStep;       // −1: no jump running
extern JumpKind jumpKind;
extern int jumpTiltForward[9];
extern int jumpTiltBack[9];
extern int jumpRollLeft[9];
extern int jumpRollRight[9];
extern int chosenAnswer;  // −1 none yet, 1 to 3 the answer pressed, 0 a message only
extern int currentSubject;
extern QuestionRecord* currentQuestion;
extern LightObject* selectedTerminal;
extern Door* selectedDoor;
extern int health;       // the player's energy; at 0 or below the game is over
extern int firstPerson;  // 1 in the player's own view; robots fire only then
extern LightObject* viewpoint;
extern int secretUsed;
extern Object3D* cityObject;
extern MGL_Bitmap* backgroundBitmap;
extern MGL_font* gameFont;
extern MGL_dc** drawContextRef;  // the framework's current-draw-DC variable; read anew each use
extern unsigned char* frameBuffer;  // first pixel of the back buffer, rows of screenWidth bytes
extern int pixelCount;
extern int frameWordCount;

// Whole-degree angle tables, filled by the scene set-up (fillAngleTables).
extern float cosTable[360];
extern float sinTable[360];

// Depth buffer: 640 × 480 floats of 1/z, row by row; 0.0 is infinitely far, larger is nearer.
extern float* zBuffer;

// Span buffer: per screen row, the columns that no textured face has painted in this frame.
struct FreeSpan {
    int first;  // first free column
    int last;   // last free column, inclusive
    int next;   // index of the row's next free span record; −1 ends the list
};
constexpr int SPAN_RECORDS_PER_ROW = 40;
extern FreeSpan freeSpans[480][SPAN_RECORDS_PER_ROW];
extern int firstFreeSpan[480];    // −1 when the row is full
extern int usedSpanRecords[480];  // records handed out in this frame, in index order
