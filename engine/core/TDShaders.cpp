/*
 * Holds the GLSL sources that the shader cache pairs into programs. Vertex sources transform the
 * position by TD_MVPMatrix, which they use without declaring, so its declaration has to be put in
 * front of the text before compiling. Attribute names must agree with those bound in
 * loadBuiltinProgram, and varying names must agree within a pair. Precision qualifiers stand under
 * GL_ES, leaving the desktop branch without them.
 */
#include "engine/core/TDShaders.h"

namespace tide {

// Three programs use this source with different fragment shaders, so a change to its varyings
// affects all three.
const char* const kShaderPositionTextureColorVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
attribute vec4 a_color;
#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
varying mediump vec2 v_texCoord;
#else
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
#endif
void main()
{
    gl_Position = TD_MVPMatrix * a_position;
    v_fragmentColor = a_color;
    v_texCoord = a_texCoord;
}
)";

const char* const kShaderPositionTextureColorFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D TD_Texture0;
void main()
{
    gl_FragColor = v_fragmentColor * texture2D(TD_Texture0, v_texCoord);
}
)";

// The test uses the texture's own alpha, before the vertex colour is applied, so fading by vertex
// colour discards nothing. The limit itself is discarded: at 0.5, a texel of alpha 0.5 goes and
// one of 0.6 stays.
const char* const kShaderPositionTextureColorAlphaTestFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D TD_Texture0;
uniform float TD_alpha_value;
void main()
{
    vec4 texColor = texture2D(TD_Texture0, v_texCoord);
    if (texColor.a <= TD_alpha_value)
        discard;
    gl_FragColor = texColor * v_fragmentColor;
}
)";

const char* const kShaderPositionColorVert = R"(
attribute vec4 a_position;
attribute vec4 a_color;
#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
#else
varying vec4 v_fragmentColor;
#endif
void main()
{
    gl_Position = TD_MVPMatrix * a_position;
    v_fragmentColor = a_color;
}
)";

const char* const kShaderPositionColorFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
void main()
{
    gl_FragColor = v_fragmentColor;
}
)";

const char* const kShaderPositionTextureVert = R"(
attribute vec4 a_position;
attribute vec2 a_texCoord;
#ifdef GL_ES
varying mediump vec2 v_texCoord;
#else
varying vec2 v_texCoord;
#endif
void main()
{
    gl_Position = TD_MVPMatrix * a_position;
    v_texCoord = a_texCoord;
}
)";

const char* const kShaderPositionTextureFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec2 v_texCoord;
uniform sampler2D TD_Texture0;
void main()
{
    gl_FragColor = texture2D(TD_Texture0, v_texCoord);
}
)";

// The colour is a uniform read in the fragment shader, so the plain textured vertex source is
// enough.
const char* const kShaderPositionTextureUColorVert = kShaderPositionTextureVert;

const char* const kShaderPositionTextureUColorFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif
uniform vec4 u_color;
varying vec2 v_texCoord;
uniform sampler2D TD_Texture0;
void main()
{
    gl_FragColor = texture2D(TD_Texture0, v_texCoord) * u_color;
}
)";

// Only the texture's alpha is used: a colour alpha of 0.5 over a texel of 0.5 gives 0.25, with the
// rgb unchanged.
const char* const kShaderPositionTextureA8ColorFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
varying vec2 v_texCoord;
uniform sampler2D TD_Texture0;
void main()
{
    gl_FragColor = vec4(v_fragmentColor.rgb, v_fragmentColor.a * texture2D(TD_Texture0, v_texCoord).a);
}
)";

const char* const kShaderPositionUColorVert = R"(
attribute vec4 aVertex;
uniform vec4 u_color;
uniform float u_pointSize;
#ifdef GL_ES
varying lowp vec4 v_fragmentColor;
#else
varying vec4 v_fragmentColor;
#endif
void main()
{
    gl_Position = TD_MVPMatrix * aVertex;
    gl_PointSize = u_pointSize;
    v_fragmentColor = u_color;
}
)";

const char* const kShaderPositionUColorFrag = R"(
#ifdef GL_ES
precision lowp float;
#endif
varying vec4 v_fragmentColor;
void main()
{
    gl_FragColor = v_fragmentColor;
}
)";

// Multiplies rgb by alpha before interpolation: (1, 0.5, 0, 0.5) becomes (0.5, 0.25, 0, 0.5).
const char* const kShaderPositionColorLengthTextureVert = R"(
#ifdef GL_ES
attribute mediump vec4 a_position;
attribute mediump vec2 a_texcoord;
attribute mediump vec4 a_color;
varying mediump vec4 v_color;
varying mediump vec2 v_texcoord;
#else
attribute vec4 a_position;
attribute vec2 a_texcoord;
attribute vec4 a_color;
varying vec4 v_color;
varying vec2 v_texcoord;
#endif
void main()
{
    v_color = vec4(a_color.rgb * a_color.a, a_color.a);
    v_texcoord = a_texcoord;
    gl_Position = TD_MVPMatrix * a_position;
}
)";

// Cuts out a unit disc in texture coordinates without sampling a texture. At (0.3, 0.4) the length
// is 0.5 and the colour stays; at (1, 1) it is about 1.41, and the output is zero in all four
// channels.
const char* const kShaderPositionColorLengthTextureFrag = R"(
#ifdef GL_ES
varying mediump vec4 v_color;
varying mediump vec2 v_texcoord;
#else
varying vec4 v_color;
varying vec2 v_texcoord;
#endif
void main()
{
    gl_FragColor = v_color * step(0.0, 1.0 - length(v_texcoord));
}
)";

}  // namespace tide
