// The door file: its count line, its point lines in every separator form, line ends, and the
// doors whose model names the store does not hold.
#include <gtest/gtest.h>

#include <string>

#include "engine/angles.h"
#include "engine/door.h"
#include "engine/object3d.h"
#include "engine/object_store.h"
#include "tests/engine/world_fixture.h"
#include "tests/support/fatal_error.h"
#include "tests/support/temp_dir.h"

namespace {

const Vec3 ORIGIN;

class DoorListTest : public testing::Test {
protected:
    void SetUp() override {
        fillAngleTables();
        lab_ = model("LAB", 0);
        lab2_ = model("LAB2", 1);
    }

    // The doors name models of the game's store; models that cannot be read are stored and
    // found by name all the same, which is all the door list needs.
    static Object3D* model(const char* name, int sceneId) {
        if (Object3D* stored = objectStore.findObject(name)) return stored;
        return objectStore.addObject(name, "missing.qvd", &IDENTITY, &ORIGIN, nullptr, sceneId,
                                     -1, &ORIGIN, &ORIGIN);
    }

    static std::string door(const std::string& from, const std::string& pointA,
                            const std::string& to, const std::string& pointB) {
        return "a door\n" + from + "\n" + pointA + "\n" + to + "\n" + pointB + "\n";
    }

    void load(const std::string& text) {
        dir_.write("doors.qvd", text);
        list_.loadDoors("doors.qvd");
    }

    ScopedTempDir dir_;
    DoorList list_;
    Object3D* lab_ = nullptr;
    Object3D* lab2_ = nullptr;
};

TEST_F(DoorListTest, EveryPointFormReadsTheSame) {
    for (const char* point : {"100, 30, -100", "100,30,-100", "100 30 -100", "100,\t30,\t-100"}) {
        SCOPED_TRACE(point);
        load("1\n" + door("LAB", point, "LAB2", point));
        ASSERT_EQ(list_.count, 1);
        const Door& d = list_.doors[0];
        for (const Vec3& p : {d.pointA, d.pointB}) {
            EXPECT_EQ(p.x, 100.0f);
            EXPECT_EQ(p.y, 30.0f);
            EXPECT_EQ(p.z, -100.0f);
        }
        EXPECT_EQ(d.objectA, lab_);
        EXPECT_EQ(d.sceneA, 0);
        EXPECT_EQ(d.objectB, lab2_);
        EXPECT_EQ(d.sceneB, 1);
    }
}

TEST_F(DoorListTest, CrLfLineEndsReadAsLf) {
    load("2\r\nLAB\r\nLAB2\r\n1.5, 2, 3\r\nLAB\r\n4, 5, 6.25\r\n"
         "back\r\nLAB\r\n7,8,9\r\nLAB2\r\n10 11 12\r\n");
    ASSERT_EQ(list_.count, 2);
    EXPECT_EQ(list_.doors[0].objectA, lab2_);  // the label line is never read as a name
    EXPECT_EQ(list_.doors[0].pointA.x, 1.5f);
    EXPECT_EQ(list_.doors[0].objectB, lab_);
    EXPECT_EQ(list_.doors[0].pointB.z, 6.25f);
    EXPECT_EQ(list_.doors[1].objectA, lab_);
    EXPECT_EQ(list_.doors[1].sceneB, 1);
    EXPECT_EQ(list_.doors[1].pointB.y, 11.0f);
}

TEST_F(DoorListTest, TheCountMayBeZeroToTwoThousand) {
    std::string many = "2000\n";
    for (int i = 0; i < 2000; ++i) many += door("LAB", std::to_string(i) + ", 0, 0", "LAB2", "0,0,0");
    load(many);
    EXPECT_EQ(list_.count, 2000);
    EXPECT_EQ(list_.doors[1999].pointA.x, 1999.0f);
    EXPECT_EQ(list_.doors[1999].sceneB, 1);

    load("0\n");
    EXPECT_EQ(list_.count, 0);
    load("no number\n");
    EXPECT_EQ(list_.count, 0);
    load("  +1 doors\n" + door("LAB", "1,2,3", "LAB2", "4,5,6"));
    EXPECT_EQ(list_.count, 1);
    // Decimal whatever the leading zeros: ten doors, not eight.
    std::string ten = "010\n";
    for (int i = 0; i < 10; ++i) ten += door("LAB", "1,2,3", "LAB2", "4,5,6");
    load(ten);
    EXPECT_EQ(list_.count, 10);
}

TEST_F(DoorListTest, ACountOutOfRangeEndsTheGame) {
    for (const char* count : {"2001", "-1"}) {
        SCOPED_TRACE(count);
        dir_.write("doors.qvd", std::string(count) + "\n" + door("LAB", "1,2,3", "LAB2", "4,5,6"));
        EXPECT_EQ(fatalMessageOf([&] { list_.loadDoors("doors.qvd"); }),
                  "Wrong number of doors specified in file!");
    }
}

TEST_F(DoorListTest, AMissingFileEndsTheGame) {
    EXPECT_EQ(fatalMessageOf([&] { list_.loadDoors("doors.qvd"); }),
              "Couldn't read door specifications!");
    EXPECT_FALSE(dir_.read("doors.qvd").size());
}

TEST_F(DoorListTest, ADoorNamingAnUnknownModelIsKeptButNeverInReach) {
    // A trailing blank, another case, and a file that ends before the third door's lines.
    load("3\n" + door("LAB ", "1,2,3", "LAB2", "4,5,6") + door("LAB", "1,2,3", "lab2", "4,5,6") +
         "half a door\nLAB\n");
    ASSERT_EQ(list_.count, 3);
    EXPECT_EQ(list_.doors[0].objectA, nullptr);
    EXPECT_EQ(list_.doors[1].objectA, lab_);
    EXPECT_EQ(list_.doors[1].objectB, nullptr);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(list_.doors[i].sceneA, -1) << i;
        EXPECT_EQ(list_.doors[i].sceneB, -1) << i;
    }
}

TEST_F(DoorListTest, AModelMayLeadToItself) {
    load("1\n" + door("LAB2", "0, 530, 0", "LAB2", "0, 30, 0"));
    EXPECT_EQ(list_.doors[0].sceneA, 1);
    EXPECT_EQ(list_.doors[0].sceneB, 1);
}

}  // namespace
