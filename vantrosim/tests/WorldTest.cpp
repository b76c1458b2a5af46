// The simulated robot's world: its file format with the errors it reports, and the geometry the sensors and the
// collisions are made of.

#include <vantrosim/World.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>

using vantrosim::Hit;
using vantrosim::World;
using vantrosim::WorldError;

// The heading after "start" is given in degrees and stored in radians, so 90 becomes pi/2. The
// box's optional fifth number is its height, and the circle's third is its radius. A '#' starts a
// comment, either on its own line or after a statement.
TEST(WorldFile, ReadsRoomStartObstaclesAndSettings)
{
    const World world = World::parse("# a corridor\n"
                                     "room 10 2   # wide\n"
                                     "start 1 1 90\n"
                                     "box 4 0 5 0.5 0.3\n"
                                     "circle 8 1.5 0.25\n"
                                     "room-id 7\n"
                                     "ceiling 3.2\n"
                                     "arm-axes 5\n",
                                     "corridor.world");
    EXPECT_EQ(world.width(), 10);
    EXPECT_EQ(world.height(), 2);
    EXPECT_NEAR(world.start().phi, M_PI / 2, 1e-12);
    // Obstacles keep their file order, so the box is index 0 and the circle index 1.
    ASSERT_EQ(world.obstacles().size(), 2u);
    EXPECT_EQ(world.obstacles()[0].height, 0.3);
    EXPECT_EQ(world.obstacles()[1].r, 0.25);
    EXPECT_EQ(world.roomId(), 7u);
    EXPECT_EQ(world.ceiling(), 3.2);
    EXPECT_EQ(world.armAxes(), 5u);
}

TEST(WorldFile, NamesFileAndLineOfWhatItCannotRead)
{
    const struct {
        const char* text;
        const char* message;
    } cases[] = {
        {"box 1 1 2 2\n", "w.world:1: the first statement must be \"room <width> <height>\""},
        {"room 4 3\nbox 1 1 2\n", "w.world:2: \"box\" takes 4 or 5 numbers"},
        {"room 4 3\n\ncircle 1 1 x\n", "w.world:3: \"x\" is not a number"},
        {"room 4 3\ncircle 1 1 0\n", "w.world:2: a circle needs a radius greater than 0"},
        {"room 4 3\nbox 1 1 1 2\n", "w.world:2: a box needs a width and a depth"},
        {"room 4 3\nwall 1 1\n", "w.world:2: unknown statement \"wall\""},
        {"room 0.5 3\n", "w.world:1: the room must measure from 1 to 1000 m each way"},
        {"room 4 3\nroom 4 3\n", "w.world:2: the room is given twice"},
        {"room 4 3\narm-axes 12\n", "w.world:2: the arm has 0 to 9 axes"},
        {"# nothing\n", "w.world: no \"room <width> <height>\" statement"},
    };
    for (const auto& c : cases) {
        try {
            World::parse(c.text, "w.world");
            ADD_FAILURE() << c.text << " was accepted";
        } catch (const WorldError& e) {
            EXPECT_STREQ(e.what(), c.message);
        }
    }
    // A file that cannot be opened also throws WorldError.
    EXPECT_THROW(World::load("/nonexistent/w.world"), WorldError);
}

// The box's four numbers are two corners, here (2,1) and (3,2). From (0.5,0.5) heading 0 the ray
// reaches the wall x=4 after 3.5. From (0.5,1.5) it reaches the box face x=2 after 1.5. From
// (1,0.5) heading up it reaches the circle's bottom at y=2.25 after 1.75.
TEST(WorldGeometry, RaysMeetWallsBoxesAndCirclesAtTheirDistance)
{
    const World world = World::parse("room 4 3\nbox 2 1 3 2\ncircle 1 2.5 0.25\n", "w");
    const Hit wall = world.cast(0.5, 0.5, 0, 10);
    EXPECT_NEAR(wall.distance, 3.5, 1e-9);
    EXPECT_EQ(wall.obstacle, -1);
    const Hit box = world.cast(0.5, 1.5, 0, 10);
    EXPECT_NEAR(box.distance, 1.5, 1e-9);
    EXPECT_EQ(box.obstacle, 0);
    const Hit circle = world.cast(1, 0.5, M_PI / 2, 10);
    EXPECT_NEAR(circle.distance, 1.75, 1e-9);
    EXPECT_EQ(circle.obstacle, 1);
    // With range 1 nothing is reached: the distance equals the range and obstacle is -2, whereas a
    // wall gives -1.
    const Hit nothing = world.cast(0.5, 0.5, 0, 1);
    EXPECT_EQ(nothing.distance, 1);
    EXPECT_EQ(nothing.obstacle, -2);

    // Clearance is the distance to the nearest wall or obstacle: 0.3 to wall x=0, 0.2 to box face
    // x=2, and 0.5-0.25 to the circle.
    EXPECT_NEAR(world.clearance(0.3, 0.5), 0.3, 1e-12);
    EXPECT_NEAR(world.clearance(1.8, 1.5), 0.2, 1e-12);
    EXPECT_LT(world.clearance(2.5, 1.5), 0); // inside the box
    EXPECT_NEAR(world.clearance(1, 2), 0.25, 1e-12);
}

// A default-constructed World is a 4 by 3 room whose start is more than 0.5 from every wall.
TEST(WorldGeometry, TheDefaultRoomLeavesTheRobotFreeAtItsStart)
{
    const World world;
    EXPECT_EQ(world.width(), 4);
    EXPECT_EQ(world.height(), 3);
    EXPECT_GT(world.clearance(world.start().x, world.start().y), 0.5);
}

// VANVIEW_SOURCE must be defined by the build as the source tree's root.
TEST(WorldFile, TheSampleWorldsLoad)
{
    const World world = World::load(std::string(VANVIEW_SOURCE) + "/vantrosim/worlds/corridor.world");
    EXPECT_EQ(world.width(), 8);
    EXPECT_EQ(world.obstacles().size(), 5u);
    EXPECT_GT(world.clearance(world.start().x, world.start().y), 0.2);
}
