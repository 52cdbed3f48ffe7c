// The design tables and the demo's stored records agree with each other.
#include <gtest/gtest.h>
