// The stand-in keeps each player it served across his logins within one run.
#include <gtest/gtest.h>
