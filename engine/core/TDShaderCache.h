#pragma once

#include "engine/core/TDObject.h"

namespace tide {

class TDDictionary;
class TDGLProgram;

constexpr const char* kShaderPositionTextureColor = "ShaderPositionTextureColor";
constexpr const char* kShaderPositionTextureColorAlphaTest = "ShaderPositionTextureColorAlphaTest";
constexpr const char* kShaderPositionColor = "ShaderPositionColor";
constexpr const char* kShaderPositionTexture = "ShaderPositionTexture";
constexpr const char* kShaderPositionTextureUColor = "ShaderPositionTexture_uColor";
constexpr const char* kShaderPositionTextureA8Color = "ShaderPositionTextureA8Color";
constexpr const char* kShaderPositionUColor = "ShaderPosition_uColor";
constexpr const char* kShaderPositionLengthTextureColor = "ShaderPositionLengthTextureColor";

// The built-in GL programs by key, each built when first asked for; needs a current GL context.
class TDShaderCache : public TDObject {
public:
    static TDShaderCache* sharedShaderCache();
    // Releases the shared cache and its programs (nodes may still hold theirs).
    static void purgeSharedShaderCache();

    TDShaderCache() = default;
    ~TDShaderCache() override;

    bool init();
    // Builds every built-in program not built yet.
    void loadBuiltinPrograms();
    // The program under the key (a built-in one is built on this first request), or null.
    TDGLProgram* getProgram(const char* key);

private:
    // Builds the built-in program of that type and keeps it under its key; borrowed.
    TDGLProgram* addBuiltinProgram(int type);
    // Builds one built-in program by its type (0 to 7); false when it did not compile or link.
    bool loadBuiltinProgram(TDGLProgram* program, int type);

    TDDictionary* m_pPrograms = nullptr;  // owned
};

}  // namespace tide
