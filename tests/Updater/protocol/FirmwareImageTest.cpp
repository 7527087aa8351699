// The firmware image view and the image built into the program.

#include "BuiltInFirmware.h"
#include "FirmwareImage.h"

#include <gtest/gtest.h>

// The test needs the exact count because a built-in image of another size changes every page,
// message and pause total in the transfer tests.
TEST(FirmwareImageTest, AnEmptyViewTakesTheBuiltInImageOf117Pages)
{
    FirmwareImage image;
    EXPECT_EQ(image.data, nullptr);
    EXPECT_EQ(image.size, 0);

    EXPECT_TRUE(image.UseBuiltIn());

    EXPECT_EQ(image.data, kBuiltInFirmware);
    // 117 pages of 128 bytes.
    EXPECT_EQ(image.size, 14976);
}

TEST(FirmwareImageTest, AViewThatHoldsAnImageKeepsIt)
{
    const BYTE bytes[200] = {};
    FirmwareImage image{bytes, 200};

    EXPECT_TRUE(image.UseBuiltIn());

    EXPECT_EQ(image.data, bytes);
    EXPECT_EQ(image.size, 200);
}
