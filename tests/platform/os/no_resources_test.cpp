// A program that carries no resource still links and finds none.
#include <gtest/gtest.h>

#include "platform/os/resources.h"

TEST(NoResources, NothingIsFound) { EXPECT_EQ(find_resource("BASS_DLL", resource_type_rcdata), nullptr); }
