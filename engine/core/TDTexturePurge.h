#pragma once

namespace tide {

// Leaving the scene tree drops the textures that only the texture cache still holds. The
// cache lives above the core, so it installs its purge here when it is created; until one is
// installed the call does nothing.
using TDRemoveUnusedTexturesFunc = void (*)();

// Installs the purge (null removes it).
void setRemoveUnusedTexturesHook(TDRemoveUnusedTexturesFunc hook);
TDRemoveUnusedTexturesFunc getRemoveUnusedTexturesHook();
// Runs the installed purge, if any. Called at the end of every layer's and scene's exit.
void removeUnusedTextures();
// How many times removeUnusedTextures has been called: a screen or scene has left the stage
// (or memory ran short) since the count last changed, and what it held is being let go.
unsigned int removeUnusedTexturesCalls();

}  // namespace tide
