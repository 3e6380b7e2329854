// The built models as the game loads them: they load, stay within the limits, carry every
// placement on a floor, and can be walked from the start to everything the game asks for.
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <map>
#include <set>
#include <tuple>

#include "engine/filling_type.h"
#include "game/globals.h"
#include "tests/world/world_scene.h"

namespace {

TEST(WorldModels, AllNineLoadWithinTheLimitsScenesTexturedObjectsFlat) {
    LoadedWorld& world = loadedWorld();
    ASSERT_EQ(world.models.size(), 9u);
    for (std::size_t i = 0; i < world.models.size(); ++i) {
        const Object3D* m = world.models[i];
        ASSERT_EQ(m->loadFailed, 0) << m->name;
        EXPECT_NE(m->collisionGrid, nullptr) << m->name;
        EXPECT_GT(m->numberOfPolygons, 0) << m->name;
        for (int count : {m->numberOfPoints, m->numberOfPolygons, m->numberOfFaces, m->numberOfBspNodes})
            EXPECT_LE(count, 2000) << m->name;
        bool scene = i < 3;
        for (int f = 0; f < m->numberOfFaces; ++f) {
            const Face& face = m->faces[f];
            if (scene) {
                EXPECT_GE(face.fillingType, AFFTEX_SHAD) << m->name << " face " << f;
                EXPECT_NE(face.texture, nullptr) << m->name << " face " << f;
            } else {
                EXPECT_LE(face.fillingType, GOURAUD_SHAD) << m->name << " face " << f;
            }
            EXPECT_NEAR(std::sqrt(face.normal.x * face.normal.x + face.normal.y * face.normal.y +
                                  face.normal.z * face.normal.z),
                        1.0, 1e-4)
                << m->name << " face " << f;
        }
    }
}

TEST(WorldModels, ObjectsStandOnTheirFootAndTheRobotsGunIsAtItsMuzzle) {
    LoadedWorld& world = loadedWorld();
    for (std::size_t i = 3; i < world.models.size(); ++i) {
        const Object3D* m = world.models[i];
        float lowest = 1e9f, highest = -1e9f;
        for (int p = 0; p < m->numberOfPoints; ++p) {
            lowest = std::min(lowest, m->points[p].y);
            highest = std::max(highest, m->points[p].y);
        }
        EXPECT_NEAR(lowest, 0.0f, 1e-3) << m->name;
        EXPECT_GT(highest, 5.0f) << m->name;
    }
    // The robot faces +x: its gun reaches out in front, past its shot's start (8, 30, 0), just
    // below it.
    const Object3D* robot = world.models[3];
    float front = -1e9f;
    for (int p = 0; p < robot->numberOfPoints; ++p)
        if (std::fabs(robot->points[p].y - 27) < 3 && std::fabs(robot->points[p].z) < 2)
            front = std::max(front, robot->points[p].x);
    EXPECT_GT(front, 8.0f);
    // The player's figure faces +z: its nose is the one part that reaches forward at head height.
    const Object3D* player = world.models[8];
    float ahead = -1e9f, behind = 1e9f;
    for (int p = 0; p < player->numberOfPoints; ++p)
        if (player->points[p].y > 34) {
            ahead = std::max(ahead, player->points[p].z);
            behind = std::min(behind, player->points[p].z);
        }
    EXPECT_GT(ahead, -behind + 0.5f);
}

TEST(WorldModels, EveryPlacementTheStartAndBothPointsOfEveryDoorStandOnAFloor) {
    LoadedWorld& world = loadedWorld();
    for (const Placement& p : placements()) {
        float h = floorBelow(world.scenes[p.scene], p.at);
        EXPECT_LE(std::fabs(h), 1.0f) << p.name;
        if (p.kind == 1) {
            // A robot needs floor around it to walk and turn.
            for (int a = 0; a < 360; a += 45) {
                Vec3 q(p.at.x + 16 * std::cos(a * 3.14159265f / 180), p.at.y, p.at.z + 16 * std::sin(a * 3.14159265f / 180));
                EXPECT_LE(std::fabs(floorBelow(world.scenes[p.scene], q)), 35.0f) << p.name << " at " << a;
            }
        }
    }
    // The start position: the city's, and every scene model carries the same one.
    Vec3 start = startEye();
    for (const Object3D* scene : world.scenes)
        EXPECT_LE(std::fabs(floorBelow(scene, Vec3(start.x, start.y - 30, start.z))), 1.0f) << scene->name;
    ASSERT_EQ(doorList.count, 6);
    for (int d = 0; d < doorList.count; ++d) {
        const Door& door = doorList.doors[d];
        ASSERT_NE(door.objectA, nullptr) << "door " << d;
        ASSERT_NE(door.objectB, nullptr) << "door " << d;
        for (auto [model, eye] : {std::pair{door.objectA, door.pointA}, std::pair{door.objectB, door.pointB}}) {
            EXPECT_LE(std::fabs(floorBelow(model, Vec3(eye.x, eye.y - 30, eye.z))), 1.0f) << "door " << d;
        }
        // Arriving through a door does not put the viewer within reach of a door back.
        for (int e = 0; e < doorList.count; ++e) {
            const Door& other = doorList.doors[e];
            if (other.sceneA != door.sceneB) continue;
            float dx = other.pointA.x - door.pointB.x, dz = other.pointA.z - door.pointB.z;
            EXPECT_GE(dx * dx + dz * dz, 1000.0f) << "door " << d << " arrives at door " << e;
        }
    }
}

// A search over the places the viewer can reach with the engine's own collision response:
// moves of 8 and 35 in 24 directions from every place found, and the doors. Places are merged
// on a grid of 8 units (16 in the sanitizer build); each keeps the least energy the falls on the
// way to it cost.
struct Walk {
    struct Place {
        int scene;
        Vec3 eye;
        int cost;
    };
    std::vector<Place> places;

    explicit Walk(LoadedWorld& world) {
        const float grid = kSampleThinning > 1 ? 16.0f : 8.0f;
        auto key = [grid](int scene, Vec3 e) {
            return std::make_tuple(scene, int(std::floor(e.x / grid)), int(std::floor(e.y / 6)),
                                   int(std::floor(e.z / grid)));
        };
        std::map<std::tuple<int, int, int, int>, int> best;
        std::deque<Place> queue;
        auto offer = [&](int scene, Vec3 eye, int cost, bool cheap) {
            auto k = key(scene, eye);
            auto it = best.find(k);
            if (it != best.end() && it->second <= cost) return;
            best[k] = cost;
            if (cheap) queue.push_front({scene, eye, cost});
            else queue.push_back({scene, eye, cost});
        };
        offer(0, startEye(), 0, true);
        while (!queue.empty()) {
            Place p = queue.front();
            queue.pop_front();
            if (best[key(p.scene, p.eye)] < p.cost) continue;
            places.push_back(p);
            Object3D* w = world.scenes[p.scene];
            for (float step : {8.0f, 35.0f})
                for (int a = 0; a < 360; a += 15) {
                    Vec3 to(p.eye.x + step * cosTable[a], p.eye.y, p.eye.z + step * sinTable[a]);
                    Vec3 out = p.eye;
                    health = 100;
                    if (!w->tryMove(out, to)) continue;
                    int cost = p.cost + (100 - health);
                    if (cost < 100) offer(p.scene, out, cost, health == 100);
                }
            for (int d = 0; d < doorList.count; ++d) {
                const Door& door = doorList.doors[d];
                if (door.sceneA != p.scene || !inReach(door, p.eye)) continue;
                offer(door.sceneB, door.pointB, p.cost, true);
            }
        }
    }

    static bool inReach(const Door& door, Vec3 eye) {
        float dx = door.pointA.x - eye.x, dz = door.pointA.z - eye.z;
        return std::fabs(door.pointA.y - eye.y) < 5 && dx * dx + dz * dz < 1000;
    }
};

TEST(WorldModels, TheWalkFromTheStartReachesEveryTerminalHealthObjectAndDoor) {
    LoadedWorld& world = loadedWorld();
    Walk walk(world);
    ASSERT_GT(walk.places.size(), 1000u / kSampleThinning);
    for (const Placement& p : placements()) {
        if (p.kind == 1) continue;
        bool reached = false;
        for (const Walk::Place& at : walk.places) {
            float dx = at.eye.x - p.at.x, dz = at.eye.z - p.at.z;
            if (at.scene == p.scene && dx * dx + dz * dz < 31 * 31 && std::fabs(at.eye.y - 30 - p.at.y) < 1) {
                reached = true;
                break;
            }
        }
        EXPECT_TRUE(reached) << p.name;
    }
    for (int d = 0; d < doorList.count; ++d) {
        bool reached = false;
        for (const Walk::Place& at : walk.places)
            if (at.scene == doorList.doors[d].sceneA && Walk::inReach(doorList.doors[d], at.eye)) {
                reached = true;
                break;
            }
        EXPECT_TRUE(reached) << "door " << d;
    }
}

}  // namespace
