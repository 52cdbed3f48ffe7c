/*
 * Holds one process-wide purge callback and counts the requests to run it.
 */
#include "engine/core/TDTexturePurge.h"

namespace tide {

namespace {
TDRemoveUnusedTexturesFunc g_removeUnusedTextures = nullptr;
unsigned int g_calls = 0;
}  // namespace

void setRemoveUnusedTexturesHook(TDRemoveUnusedTexturesFunc hook)
{
    g_removeUnusedTextures = hook;
}

TDRemoveUnusedTexturesFunc getRemoveUnusedTexturesHook()
{
    return g_removeUnusedTextures;
}

void removeUnusedTextures()
{
    // Counted before the hook is looked at, so requests made with no purge installed count too.
    ++g_calls;
    if (g_removeUnusedTextures != nullptr) {
        g_removeUnusedTextures();
    }
}

unsigned int removeUnusedTexturesCalls()
{
    return g_calls;
}

}  // namespace tide
