#include "xfile/xfile.h"
#include <gtest/gtest.h>
TEST(Placeholder, Builds) {}
