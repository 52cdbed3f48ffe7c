#pragma once

#include <cstdint>
#include <random>
#include <set>
#include <string>

#include "json/JsonValue.h"

class ReplyShape;

// The soak's malformed share: a seeded share of the replies has one declared field that is there
// replaced by a hostile value of its kind (another kind, below zero, past the int range, a
// megabyte of text, an id no table holds), each logged as
//
//     soak: malformed rfriend.get_list data "friend_list"[] "level"
//
// before the request road reads the reply. A walk ends clean only where every such field was
// named by the road's own line (checked by the soak test). Installed for the program's life.
class SoakMalformer {
public:
    // share: the percentage of replies changed (0 to 100).
    SoakMalformer(std::uint32_t seed, unsigned share);
    ~SoakMalformer();
    SoakMalformer(const SoakMalformer&) = delete;
    SoakMalformer& operator=(const SoakMalformer&) = delete;

private:
    void malform(const std::string& requestName, JsonCore::Value& data, JsonCore::Value& notice);

    std::mt19937 m_random;
    unsigned m_share;
};
