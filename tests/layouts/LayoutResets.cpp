// The layout singletons go between tests: the shared loader library and the doors to the
// renderer and the audio facade.
#include "engine/layouts/TDBDoors.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "tests/support/SingletonResets.h"

TIDE_TEST_RESET(layoutSingletons)
{
    tide::extension::TDNodeLoaderLibrary::purgeSharedTDNodeLoaderLibrary();
    tide::extension::setRenderDoor(nullptr);
    tide::extension::setAudioDoor(nullptr);
}
