#pragma once

#include <cstdint>
#include <random>
#include <string>

#include "json/JsonValue.h"

class ReplyShape;

// Hostile replies for the soak and the hostile road test: declared fields of a successful
// reply are given one of the hostile forms of their kind (net/ReplyHostileForms.h, the forms the
// generated hostile test meets: another kind, missing, below zero, past the int range, a
// megabyte of text, an id no table holds) before the request road reads the reply. The fields
// are those of the request's own declaration and of the sections every reply may carry, as the
// check reads them. Each field changed is logged with the form it took,
//
//     soak: malformed rfriend.get_list data "friend_list"[] "level": negative
//
// so that a walk can tell the lines the game writes about it from those of a reply the server
// got wrong itself. Installed as the road's reply tamper for the object's life.
class SoakMalformer {
public:
    // A seeded share of the replies (a percentage, 0 to 100) has one declared field, drawn at
    // random, malformed: the soak's walks.
    SoakMalformer(std::uint32_t seed, unsigned share);
    // Every reply to the request has each of its own declared fields malformed, each with one
    // form chosen by its name, so that a road replays the same reply: the hostile road test.
    // Entry ids are left alone, so that every entry stays on its screen with its other members
    // hostile (an entry whose id does not read is left out whole, which the soak meets).
    explicit SoakMalformer(std::string hostileRequest);
    ~SoakMalformer();
    SoakMalformer(const SoakMalformer&) = delete;
    SoakMalformer& operator=(const SoakMalformer&) = delete;

private:
    void malformOne(const std::string& requestName, JsonCore::Value& data, JsonCore::Value& notice);
    void malformEvery(const std::string& requestName, JsonCore::Value& data, JsonCore::Value& notice);

    std::mt19937 m_random;
    unsigned m_share = 0;
    std::string m_hostileRequest;
};
