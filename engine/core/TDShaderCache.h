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

// The built-in GL programs by key, built together on first use; needs a current GL context.
class TDShaderCache : public TDObject {
public:
    static TDShaderCache* sharedShaderCache();
    // Releases the shared cache and its programs (nodes may still hold theirs).
    static void purgeSharedShaderCache();

    TDShaderCache() = default;
    ~TDShaderCache() override;

    bool init();
    void loadBuiltinPrograms();
    // The program under the key, or null.
    TDGLProgram* getProgram(const char* key);

private:
    // Builds one built-in program by its type (0 to 7); false when it did not compile or link.
    bool loadBuiltinProgram(TDGLProgram* program, int type);

    TDDictionary* m_pPrograms = nullptr;  // owned
};

}  // namespace tide
