#pragma once

#include <map>
#include <string>

#include "engine/core/TDObject.h"

namespace tide::extension {

class TDNodeLoader;

// Maps the class names that layout documents use to the loaders that build them. One
// shared library serves the game: it starts with the engine's own loaders, screens add
// theirs before their documents are read, and it is purged after every scene change.
class TDNodeLoaderLibrary : public TDObject {
public:
    // The shared library, made with the default loaders on first use (and after a purge).
    static TDNodeLoaderLibrary* sharedTDNodeLoaderLibrary();
    // Lets go of the shared library; readers that still hold it keep it alive.
    static void purgeSharedTDNodeLoaderLibrary();
    // A new empty library, autoreleased.
    static TDNodeLoaderLibrary* create();

    TDNodeLoaderLibrary() = default;
    // Releases every loader.
    ~TDNodeLoaderLibrary() override;

    // The engine's own loaders, under their class names.
    void registerDefaultTDNodeLoaders();
    // Retains the loader under the name, unless the name is taken: the first registration
    // of a name stays, and a later loader is not kept.
    void registerTDNodeLoader(const char* className, TDNodeLoader* loader);
    // The loader registered under exactly that name, or null.
    TDNodeLoader* getTDNodeLoader(const char* className) const;

private:
    std::map<std::string, TDNodeLoader*> m_loaders;  // each retained
};

}  // namespace tide::extension
