// A second player load over a record that lived through a session.
#include <gtest/gtest.h>
