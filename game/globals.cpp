// Every constant and shared global of the game, in the order in which they are built.
// All of them are constant-initialised, so they hold their values before any global object
// with a constructor (global_objects.cpp) is built.
#include "game/globals.h"

#include <cmath>

constinit const int screenWidth = static_cast<int>(640.0);
constinit const int screenHeight = static_cast<int>(480.0);
constinit const double screenCentreX = 640.0 / 2.0;
constinit const double screenCentreY = 480.0 / 2.0;

namespace {
// The aspect ratio is worked out from a width and a height made for it alone.
constexpr float aspectWidth = 192.0f;
constexpr float aspectHeight = static_cast<float>(aspectWidth * 480.0 / 640.0);
}  // namespace

constinit const float aspectRatio = aspectWidth / aspectHeight;
constinit const Vec3 zeroVector(0.0f, 0.0f, 0.0f);
constinit const Vec3 unitZ(0.0f, 0.0f, 1.0f);
constinit const Vec3 startPosition(120.0f, 10.0f, -120.0f);
constinit const Mat3 baseMatrix(-1.0f, 0.0f, 0.0f, 0.0f, -aspectWidth / aspectHeight, 0.0f, 0.0f, 0.0f,
                      1.0f);
Mat3 inverseBaseMatrix;
constinit Mat3 placementOrientation(1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f);
// 1.4142135623730951 is sqrt(2.0) to the last bit; clang has no constant std::sqrt.
constinit const float jumpRadius = static_cast<float>((1.0 / 1.4142135623730951) * 176.0);
Vec3 jumpPathForward[9];
Vec3 jumpPathBack[9];
Vec3 jumpPathLeft[9];
Vec3 jumpPathRight[9];
Mat3 savedViewerMatrix;
Mat3 objectViewMatrix;
Vec3 objectViewPosition;

GameMode gameMode = MODE_INTRO;
int jumpStep = -1;
JumpKind jumpKind = JUMP_FORWARD;
int jumpTiltForward[9];
int jumpTiltBack[9];
int jumpRollLeft[9];
int jumpRollRight[9];
int chosenAnswer = -1;
int currentSubject = 0;
QuestionRecord* currentQuestion = nullptr;
LightObject* selectedTerminal = nullptr;
Door* selectedDoor = nullptr;
int health = 0;
int firstPerson = 0;
LightObject* viewpoint = nullptr;
int secretUsed = 0;
Object3D* cityObject = nullptr;
MGL_Bitmap* backgroundBitmap = nullptr;
MGL_font* gameFont = nullptr;
MGL_dc** drawContextRef = nullptr;
unsigned char* frameBuffer = nullptr;
int pixelCount = 0;
int frameWordCount = 0;

float cosTable[360];
float sinTable[360];

namespace {
float depthBuffer[640 * 480];
}  // namespace
float* zBuffer = depthBuffer;

FreeSpan freeSpans[480][SPAN_RECORDS_PER_ROW];
int firstFreeSpan[480];
int usedSpanRecords[480];
