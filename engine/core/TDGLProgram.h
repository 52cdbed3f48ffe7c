#pragma once

#include <GLES2/gl2.h>

#include <unordered_map>
#include <vector>

#include "engine/core/TDObject.h"

namespace tide {

// Names of the built-in uniforms every program gets in its prologue.
constexpr const char* kUniformPMatrixName = "TD_PMatrix";
constexpr const char* kUniformMVMatrixName = "TD_MVMatrix";
constexpr const char* kUniformMVPMatrixName = "TD_MVPMatrix";
constexpr const char* kUniformTimeName = "TD_Time";
constexpr const char* kUniformSinTimeName = "TD_SinTime";
constexpr const char* kUniformCosTimeName = "TD_CosTime";
constexpr const char* kUniformRandom01Name = "TD_Random01";
constexpr const char* kUniformSamplerName = "TD_Texture0";
constexpr const char* kUniformAlphaTestValueName = "TD_alpha_value";

constexpr const char* kAttributeNameColor = "a_color";
constexpr const char* kAttributeNamePosition = "a_position";
constexpr const char* kAttributeNameTexCoord = "a_texCoord";

enum BuiltinUniform {
    kUniformPMatrix,
    kUniformMVMatrix,
    kUniformMVPMatrix,
    kUniformTime,
    kUniformSinTime,
    kUniformCosTime,
    kUniformRandom01,
    kUniformSampler,
    kUniformCount
};

// One GL program. Built in a fixed order: initWithSources, bindAttribute for each
// attribute, link, updateUniforms. Uploads skip values that have not changed.
class TDGLProgram : public TDObject {
public:
    TDGLProgram() = default;
    ~TDGLProgram() override;

    // Creates the program and compiles both shaders (either may be null); false when a
    // given shader does not compile (its log is printed).
    bool initWithSources(const char* vertexSource, const char* fragmentSource);
    void bindAttribute(const char* attributeName, GLuint location);
    // Links and deletes the shaders; false (with the log printed) when linking fails.
    bool link();
    // Finds the built-in uniforms, makes the program current and points the sampler at unit 0.
    void updateUniforms();
    void use();
    // Uploads the current projection, model-view and combined matrices (and time and
    // random values when the program uses them).
    void setBuiltinUniforms();

    // The value cache: true when GL must be told (a new location or changed bytes).
    bool updateUniformValue(GLint location, const void* bytes, unsigned int length);
    void setUniformInt(GLint location, int value);
    void setUniformFloat(GLint location, float value);
    void setUniformVec4(GLint location, float x, float y, float z, float w);
    void setUniformMatrix4(GLint location, const float* matrices, unsigned int count);

    GLint getUniformLocationForName(const char* name) const;
    GLint getUniformLocation(BuiltinUniform uniform) const { return m_uUniforms[uniform]; }
    GLuint getProgram() const { return m_uProgram; }
    bool usesTime() const { return m_bUsesTime; }
    bool isLinked() const { return m_bLinked; }

private:
    bool compileShader(GLuint* shader, GLenum type, const char* source);

    GLuint m_uProgram = 0;
    GLuint m_uVertShader = 0;
    GLuint m_uFragShader = 0;
    GLint m_uUniforms[kUniformCount] = {-1, -1, -1, -1, -1, -1, -1, -1};
    std::unordered_map<GLint, std::vector<unsigned char>> m_uniformValues;  // last bytes sent per location
    bool m_bUsesTime = false;
    bool m_bLinked = false;
};

}  // namespace tide
