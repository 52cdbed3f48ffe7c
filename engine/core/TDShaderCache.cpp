/*
 * Builds the built-in GL programs from a table of keys and shader sources and keeps them in a
 * dictionary. A request looks in the dictionary first and turns to the table only on a miss, where
 * it compiles, binds attributes, links and stores the result. A program's table index doubles as
 * its type, which selects the attribute bindings, so the table and the switch in
 * loadBuiltinProgram have to change together.
 */
#include "engine/core/TDShaderCache.h"

#include <cstring>

#include "base/TDLog.h"
#include "engine/core/TDDictionary.h"
#include "engine/core/TDGLProgram.h"
#include "engine/core/TDGLStateCache.h"
#include "engine/core/TDShaders.h"

namespace tide {

namespace {

TDShaderCache* g_sharedShaderCache = nullptr;

// The sources are held as addresses of the pointers in TDShaders, not as the pointers' values. The
// table therefore does not depend on which file's globals are initialised first; the text is read
// when a program is built.
struct BuiltinProgram {
    const char* key;
    const char* const* vertex;
    const char* const* fragment;
};

// In creation order; the index is the program's type.
const BuiltinProgram kBuiltinPrograms[] = {
    {kShaderPositionTextureColor, &kShaderPositionTextureColorVert, &kShaderPositionTextureColorFrag},
    {kShaderPositionTextureColorAlphaTest, &kShaderPositionTextureColorVert, &kShaderPositionTextureColorAlphaTestFrag},
    {kShaderPositionColor, &kShaderPositionColorVert, &kShaderPositionColorFrag},
    {kShaderPositionTexture, &kShaderPositionTextureVert, &kShaderPositionTextureFrag},
    {kShaderPositionTextureUColor, &kShaderPositionTextureUColorVert, &kShaderPositionTextureUColorFrag},
    {kShaderPositionTextureA8Color, &kShaderPositionTextureColorVert, &kShaderPositionTextureA8ColorFrag},
    {kShaderPositionUColor, &kShaderPositionUColorVert, &kShaderPositionUColorFrag},
    {kShaderPositionLengthTextureColor, &kShaderPositionColorLengthTextureVert, &kShaderPositionColorLengthTextureFrag},
};

constexpr int kBuiltinProgramCount = static_cast<int>(sizeof(kBuiltinPrograms) / sizeof(kBuiltinPrograms[0]));

}  // namespace

TDShaderCache* TDShaderCache::sharedShaderCache()
{
    if (g_sharedShaderCache == nullptr) {
        g_sharedShaderCache = new TDShaderCache();
        if (!g_sharedShaderCache->init()) {
            safeRelease(g_sharedShaderCache);
        }
    }
    return g_sharedShaderCache;
}

void TDShaderCache::purgeSharedShaderCache()
{
    safeRelease(g_sharedShaderCache);
}

TDShaderCache::~TDShaderCache()
{
    safeRelease(m_pPrograms);
}

bool TDShaderCache::init()
{
    // Each program is built when first asked for: compiling and linking all of them costs a
    // start-up tens of milliseconds in a software driver, and the first screens use two.
    m_pPrograms = new TDDictionary();
    return true;
}

void TDShaderCache::loadBuiltinPrograms()
{
    for (int type = 0; type < kBuiltinProgramCount; ++type) {
        // Programs already built are left in place, so pointers handed out earlier stay valid.
        if (m_pPrograms->objectForKey(kBuiltinPrograms[type].key) == nullptr) {
            addBuiltinProgram(type);
        }
    }
}

TDGLProgram* TDShaderCache::addBuiltinProgram(int type)
{
    TDGLProgram* program = new TDGLProgram();
    if (!loadBuiltinProgram(program, type)) {
        // Kept all the same, so that the failure is logged once and not at every request.
        logMessage("TDShaderCache: built-in program \"%s\" is unusable", kBuiltinPrograms[type].key);
    }
    m_pPrograms->setObject(program, kBuiltinPrograms[type].key);
    // The dictionary's reference keeps the program alive after this, and the returned pointer is
    // borrowed from it.
    program->release();
    return program;
}

bool TDShaderCache::loadBuiltinProgram(TDGLProgram* program, int type)
{
    const BuiltinProgram& builtin = kBuiltinPrograms[type];
    bool ok = program->initWithSources(*builtin.vertex, *builtin.fragment);
    // GL applies attribute locations at link time, so the bindings come before link. Each name
    // must match the vertex source: types 0, 1 and 5 share one source and so one set of names,
    // type 6 calls its position aVertex, and type 7 spells a_texcoord in lower case.
    switch (type) {
        case 0:
        case 1:
        case 5:
            program->bindAttribute(kAttributeNamePosition, kVertexAttribPosition);
            program->bindAttribute(kAttributeNameColor, kVertexAttribColor);
            program->bindAttribute(kAttributeNameTexCoord, kVertexAttribTexCoords);
            break;
        case 2:
            program->bindAttribute(kAttributeNamePosition, kVertexAttribPosition);
            program->bindAttribute(kAttributeNameColor, kVertexAttribColor);
            break;
        case 3:
        case 4:
            program->bindAttribute(kAttributeNamePosition, kVertexAttribPosition);
            program->bindAttribute(kAttributeNameTexCoord, kVertexAttribTexCoords);
            break;
        case 6:
            program->bindAttribute("aVertex", kVertexAttribPosition);
            break;
        case 7:
            program->bindAttribute(kAttributeNamePosition, kVertexAttribPosition);
            program->bindAttribute("a_texcoord", kVertexAttribTexCoords);
            program->bindAttribute(kAttributeNameColor, kVertexAttribColor);
            break;
        default:
            break;
    }
    // With link on the left it runs even when compilation has failed; the other order would skip
    // it.
    ok = program->link() && ok;
    // Uniform locations exist only once the program is linked.
    program->updateUniforms();
    checkGLError("TDShaderCache::loadBuiltinProgram", __LINE__);
    return ok;
}

TDGLProgram* TDShaderCache::getProgram(const char* key)
{
    if (key == nullptr) {
        return nullptr;
    }
    // This also finds programs that failed to build, so a non-null result does not prove that the
    // program links.
    if (TDObject* found = m_pPrograms->objectForKey(key)) {
        return static_cast<TDGLProgram*>(found);
    }
    for (int type = 0; type < kBuiltinProgramCount; ++type) {
        if (std::strcmp(kBuiltinPrograms[type].key, key) == 0) {
            return addBuiltinProgram(type);
        }
    }
    // Reached only for a key that is neither stored nor in the table.
    return nullptr;
}

}  // namespace tide
