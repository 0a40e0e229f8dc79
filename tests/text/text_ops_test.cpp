#include <gtest/gtest.h>
#include "text/text_ops.h"
TEST(TextOps, Placeholder) {}
