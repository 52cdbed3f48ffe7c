/*
 * Declares the built-in shader sources as plain C strings, vertex and fragment stages apart, for
 * other code to compile into programs. Both the characters and the pointers are const, so none can
 * be repointed at run time. The alpha-test and A8 fragment sources have no vertex source of the
 * same name.
 */
#pragma once

namespace tide {

// Sources of the built-in programs; each is compiled behind the program prologue.
extern const char* const kShaderPositionTextureColorVert;
extern const char* const kShaderPositionTextureColorFrag;
extern const char* const kShaderPositionTextureColorAlphaTestFrag;
extern const char* const kShaderPositionColorVert;
extern const char* const kShaderPositionColorFrag;
extern const char* const kShaderPositionTextureVert;
extern const char* const kShaderPositionTextureFrag;
extern const char* const kShaderPositionTextureUColorVert;
extern const char* const kShaderPositionTextureUColorFrag;
extern const char* const kShaderPositionTextureA8ColorFrag;
extern const char* const kShaderPositionUColorVert;
extern const char* const kShaderPositionUColorFrag;
extern const char* const kShaderPositionColorLengthTextureVert;
extern const char* const kShaderPositionColorLengthTextureFrag;

}  // namespace tide
