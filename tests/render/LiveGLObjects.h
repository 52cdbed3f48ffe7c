#pragma once

#include <ostream>

namespace tide::test {

// The GL objects of each kind that exist in the current context, found by asking GL about
// every name it can have handed out: a count that goes up and never down is a leak that no
// heap checker sees, since the driver keeps the objects reachable.
struct LiveGLObjects {
    unsigned int textures = 0;
    unsigned int buffers = 0;
    unsigned int vertexArrays = 0;
    unsigned int framebuffers = 0;
    unsigned int renderbuffers = 0;
    unsigned int programs = 0;

    bool operator==(const LiveGLObjects& other) const;
};
LiveGLObjects liveGLObjects();
void PrintTo(const LiveGLObjects& live, std::ostream* out);

}  // namespace tide::test
