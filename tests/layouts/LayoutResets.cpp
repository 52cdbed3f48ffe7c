// The layout singletons go between tests: the shared loader library and the door to the
// audio facade.
#include "engine/layouts/TDBDoors.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "tests/support/SingletonResets.h"

TIDE_TEST_RESET(layoutSingletons)
{
    tide::extension::TDNodeLoaderLibrary::purgeSharedTDNodeLoaderLibrary();
    tide::extension::setAudioDoor(nullptr);
}
