#include "engine/core/TDTexturePurge.h"

namespace tide {

namespace {
TDRemoveUnusedTexturesFunc g_removeUnusedTextures = nullptr;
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
    if (g_removeUnusedTextures != nullptr) {
        g_removeUnusedTextures();
    }
}

}  // namespace tide
