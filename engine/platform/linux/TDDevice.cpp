/*
 * Derives the dots per inch from the screen scale and the kind of device, and keeps the result
 * until configureScreen resets it.
 */
#include "engine/platform/TDDevice.h"

namespace tide {

namespace {
int g_dpi = -1;
float g_screenScale = 1.0f;
DeviceIdiom g_idiom = DeviceIdiom::Phone;
}  // namespace

int TDDevice::getDPI()
{
    if (g_dpi == -1) {
        float base = 163.0f;
        if (g_idiom == DeviceIdiom::Pad) {
            base = 132.0f;
        } else if (g_idiom == DeviceIdiom::Other) {
            base = 160.0f;
        }
        // Truncated to whole dots: scale 2 gives 326 on a phone and 264 on a pad.
        g_dpi = static_cast<int>(g_screenScale * base);
    }
    return g_dpi;
}

void TDDevice::configureScreen(float scale, DeviceIdiom idiom)
{
    g_screenScale = scale > 0.0f ? scale : 1.0f;
    g_idiom = idiom;
    g_dpi = -1;
}

DeviceIdiom TDDevice::getIdiom()
{
    return g_idiom;
}

}  // namespace tide
