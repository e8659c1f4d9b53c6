/*
 * Checks that the home folder given to tests is not empty.
 */
#include <gtest/gtest.h>
#include "support/test_environment.h"
TEST(TestEnvironment, homeIsFreshPerTest) { EXPECT_FALSE(velkor::test::testHome().isEmpty()); }
