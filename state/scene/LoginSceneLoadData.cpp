#include "state/scene/LoginSceneLoadData.h"

#include "engine/core/TDUserDefault.h"

LoginSceneLoadData* LoginSceneLoadData::sharedLoginSceneLoadData()
{
    // Never deleted: the request road reads it until the process ends.
    static LoginSceneLoadData* shared = new LoginSceneLoadData();
    setLoginState(shared);
    return shared;
}

LoginSceneLoadData::LoginSceneLoadData()
{
    storedEmail = tide::TDUserDefault::sharedUserDefault()->getStringForKey("player_email");
}

void LoginSceneLoadData::reset()
{
    resetLoginFields();
}
