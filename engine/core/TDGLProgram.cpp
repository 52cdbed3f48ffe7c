/*
 * Builds an OpenGL shader program from vertex and fragment source, then feeds it uniform values
 * while skipping those the program already holds. The expected order is initWithSources,
 * bindAttribute for each attribute, link, updateUniforms, and then use before uniforms are set.
 * updateUniforms fills the location table that setBuiltinUniforms reads to send matrices, time and
 * random values. The setters pass through updateUniformValue, which keeps a byte copy per location
 * and decides whether the GL call is made.
 */
#include "engine/core/TDGLProgram.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "base/TDLog.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDGLStateCache.h"
#include "engine/core/TDMatrix.h"

namespace tide {

namespace {

constexpr const char* kUniformPrologue =
    "uniform mat4 TD_PMatrix;\n"
    "uniform mat4 TD_MVMatrix;\n"
    "uniform mat4 TD_MVPMatrix;\n"
    "uniform vec4 TD_Time;\n"
    "uniform vec4 TD_SinTime;\n"
    "uniform vec4 TD_CosTime;\n"
    "uniform vec4 TD_Random01;\n"
    "//TD INCLUDES END\n\n";

std::string shaderLog(GLuint object, bool isProgram)
{
    GLint length = 0;
    if (isProgram) {
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    } else {
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    }
    if (length <= 0) {
        return std::string();
    }
    std::string text(static_cast<size_t>(length), '\0');
    if (isProgram) {
        glGetProgramInfoLog(object, length, nullptr, &text[0]);
    } else {
        glGetShaderInfoLog(object, length, nullptr, &text[0]);
    }
    // GL's length counts the terminating zero, so the string is cut at the first one: a log of
    // "bad" has length 4 and ends up as 3 characters.
    text.resize(std::strlen(text.c_str()));
    return text;
}

}  // namespace

TDGLProgram::~TDGLProgram()
{
    // The shader names are still set only when link was not reached, since link deletes them and
    // sets them to 0.
    if (m_uVertShader != 0) {
        glDeleteShader(m_uVertShader);
    }
    if (m_uFragShader != 0) {
        glDeleteShader(m_uFragShader);
    }
    if (m_uProgram != 0) {
        deleteGLProgram(m_uProgram);
    }
}

// A null source skips its stage without counting as a failure. When one stage fails the other is
// still compiled, so both logs appear in one run. Nothing is linked here, which leaves room for
// bindAttribute.
bool TDGLProgram::initWithSources(const char* vertexSource, const char* fragmentSource)
{
    m_uProgram = glCreateProgram();
    m_uVertShader = 0;
    m_uFragShader = 0;
    bool ok = true;
    if (vertexSource != nullptr) {
        if (compileShader(&m_uVertShader, GL_VERTEX_SHADER, vertexSource)) {
            glAttachShader(m_uProgram, m_uVertShader);
        } else {
            ok = false;
        }
    }
    if (fragmentSource != nullptr) {
        if (compileShader(&m_uFragShader, GL_FRAGMENT_SHADER, fragmentSource)) {
            glAttachShader(m_uProgram, m_uFragShader);
        } else {
            ok = false;
        }
    }
    checkGLError("TDGLProgram::initWithSources", __LINE__);
    return ok;
}

bool TDGLProgram::compileShader(GLuint* shader, GLenum type, const char* source)
{
    if (source == nullptr) {
        return false;
    }
    const char* sources[] = {
        type == GL_VERTEX_SHADER ? "precision highp float;\n" : "precision mediump float;\n",
        kUniformPrologue,
        source,
    };
    *shader = glCreateShader(type);
    glShaderSource(*shader, 3, sources, nullptr);
    glCompileShader(*shader);
    GLint status = 0;
    glGetShaderiv(*shader, GL_COMPILE_STATUS, &status);
    if (status == 0) {
        // A broken shader is a programming or driver fault; say so and leave the program unusable.
        logMessage("TDGLProgram: failed to compile %s shader: %s", type == GL_VERTEX_SHADER ? "vertex" : "fragment",
                   shaderLog(*shader, false).c_str());
        // Resetting the name to 0 keeps link and the destructor from deleting it a second time.
        glDeleteShader(*shader);
        *shader = 0;
        return false;
    }
    return true;
}

// GL applies a binding at the next link, so a call after link leaves the current attribute
// locations unchanged.
void TDGLProgram::bindAttribute(const char* attributeName, GLuint location)
{
    glBindAttribLocation(m_uProgram, location, attributeName);
}

bool TDGLProgram::link()
{
    glLinkProgram(m_uProgram);
    // The linked program keeps its own executable, so the shader objects are not needed any more;
    // GL holds a deleted shader until it is detached or its program goes.
    if (m_uVertShader != 0) {
        glDeleteShader(m_uVertShader);
    }
    if (m_uFragShader != 0) {
        glDeleteShader(m_uFragShader);
    }
    m_uVertShader = 0;
    m_uFragShader = 0;
    GLint status = 0;
    glGetProgramiv(m_uProgram, GL_LINK_STATUS, &status);
    m_bLinked = status != 0;
    if (!m_bLinked) {
        logMessage("TDGLProgram: failed to link program %u: %s", m_uProgram, shaderLog(m_uProgram, true).c_str());
    }
    return m_bLinked;
}

void TDGLProgram::updateUniforms()
{
    static const char* const kNames[kUniformCount] = {
        kUniformPMatrixName, kUniformMVMatrixName, kUniformMVPMatrixName, kUniformTimeName,
        kUniformSinTimeName, kUniformCosTimeName,  kUniformRandom01Name,  kUniformSamplerName,
    };
    for (int i = 0; i < kUniformCount; ++i) {
        // GL gives -1 for a uniform the linked program does not use, and the setters ignore that
        // location.
        m_uUniforms[i] = glGetUniformLocation(m_uProgram, kNames[i]);
    }
    m_bUsesTime =
        m_uUniforms[kUniformTime] != -1 || m_uUniforms[kUniformSinTime] != -1 || m_uUniforms[kUniformCosTime] != -1;
    // glUniform calls write to the program in use, so this one must be current before the sampler
    // is pointed at texture unit 0.
    use();
    setUniformInt(m_uUniforms[kUniformSampler], 0);
}

void TDGLProgram::use()
{
    useGLProgram(m_uProgram);
}

GLint TDGLProgram::getUniformLocationForName(const char* name) const
{
    if (name == nullptr || m_uProgram == 0) {
        return -1;
    }
    return glGetUniformLocation(m_uProgram, name);
}

bool TDGLProgram::updateUniformValue(GLint location, const void* bytes, unsigned int length)
{
    if (location < 0) {
        return false;
    }
    const unsigned char* data = static_cast<const unsigned char*>(bytes);
    auto found = m_uniformValues.find(location);
    if (found == m_uniformValues.end()) {
        m_uniformValues.emplace(location, std::vector<unsigned char>(data, data + length));
        return true;
    }
    std::vector<unsigned char>& stored = found->second;
    if (stored.size() == length && std::memcmp(stored.data(), data, length) == 0) {
        return false;
    }
    // A value of another size (a longer matrix array) replaces the copy instead of overrunning it.
    stored.assign(data, data + length);
    return true;
}

void TDGLProgram::setUniformInt(GLint location, int value)
{
    if (updateUniformValue(location, &value, sizeof(value))) {
        glUniform1i(location, value);
    }
}

void TDGLProgram::setUniformFloat(GLint location, float value)
{
    if (updateUniformValue(location, &value, sizeof(value))) {
        glUniform1f(location, value);
    }
}

void TDGLProgram::setUniformVec4(GLint location, float x, float y, float z, float w)
{
    const float values[4] = {x, y, z, w};
    if (updateUniformValue(location, values, sizeof(values))) {
        glUniform4f(location, x, y, z, w);
    }
}

void TDGLProgram::setUniformMatrix4(GLint location, const float* matrices, unsigned int count)
{
    // The length covers the whole array: two matrices compare 128 bytes.
    if (updateUniformValue(location, matrices, static_cast<unsigned int>(sizeof(float) * 16 * count))) {
        glUniformMatrix4fv(location, static_cast<GLsizei>(count), GL_FALSE, matrices);
    }
}

void TDGLProgram::setBuiltinUniforms()
{
    Matrix4 projection;
    Matrix4 modelView;
    Matrix4 combined;
    matrixStackGet(kMatrixModeProjection, &projection);
    matrixStackGet(kMatrixModeModelView, &modelView);
    // Projection times model-view, so that a vertex goes through the model-view matrix first.
    mat4Multiply(&combined, &projection, &modelView);
    setUniformMatrix4(m_uUniforms[kUniformPMatrix], projection.mat, 1);
    setUniformMatrix4(m_uUniforms[kUniformMVMatrix], modelView.mat, 1);
    setUniformMatrix4(m_uUniforms[kUniformMVPMatrix], combined.mat, 1);

    if (m_bUsesTime) {
        TDDirector* director = TDDirector::sharedDirector();
        // Time follows counted frames, not a clock: 120 frames at an interval of 1/60 give t = 2,
        // and TD_Time becomes (0.2, 2, 4, 8).
        const float t = static_cast<float>(director->getTotalFrames() * director->getAnimationInterval());
        setUniformVec4(m_uUniforms[kUniformTime], t / 10.0f, t, t * 2, t * 4);
        setUniformVec4(m_uUniforms[kUniformSinTime], t / 8.0f, t / 4.0f, t / 2.0f, std::sin(t));
        setUniformVec4(m_uUniforms[kUniformCosTime], t / 8.0f, t / 4.0f, t / 2.0f, std::cos(t));
    }
    // Draws from std::rand only when the shader uses the value, so other programs leave the shared
    // sequence untouched.
    if (m_uUniforms[kUniformRandom01] != -1) {
        const float x = static_cast<float>(std::rand()) * 4.656613e-10f;
        const float y = static_cast<float>(std::rand()) * 4.656613e-10f;
        const float z = static_cast<float>(std::rand()) * 4.656613e-10f;
        const float w = static_cast<float>(std::rand()) * 4.656613e-10f;
        setUniformVec4(m_uUniforms[kUniformRandom01], x, y, z, w);
    }
}

}  // namespace tide
