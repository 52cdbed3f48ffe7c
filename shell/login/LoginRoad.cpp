/*
 * Picks the server a login starts with, trying the stored last one, then the recommended one, then
 * the first listed, the first two only while the list still has them.
 */
#include "shell/login/LoginRoad.h"

#include <cstdlib>
#include <string>

#include "engine/core/TDUserDefault.h"

DefaultServer pickDefaultServer(const LoginState& login)
{
    DefaultServer picked;
    const int top = tide::TDUserDefault::sharedUserDefault()->getIntegerForKey("player_TopServerID");
    if (top >= 1 && findServer(login, top) != nullptr) {
        picked.id = top;
        picked.found = true;
        picked.lastEntered = true;
    } else if (findServer(login, login.recommendedServerId) != nullptr) {
        picked.id = login.recommendedServerId;
        picked.found = true;
    } else if (login.allServers.getSize() > 0) {
        // Key order is text order: "10" comes before "9".
        picked.id = std::atoi(login.allServers.getBegin()->first.c_str());
        picked.found = true;
    }
    return picked;
}

const JsonCore::Value* findServer(const LoginState& login, int id)
{
    // Keys are decimal text: id 7 finds "7", not "07". The pointer returned is into login's own
    // list.
    const auto found = login.allServers.find(std::to_string(id));
    return found != login.allServers.getEnd() ? &found->second : nullptr;
}
