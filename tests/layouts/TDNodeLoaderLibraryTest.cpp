/*
 * Checks how the shared loader library maps class names to node loaders and how long it keeps them
 * alive. The tests register loaders that write to a journal when destroyed, so ownership becomes
 * visible as journal entries. Draining the autorelease pool drops the loaders nobody retained, and
 * purging the library or releasing a reader drops the rest. The library is a process-wide
 * singleton, so tests that register names of their own also depend on when it is purged.
 */
#include "engine/layouts/TDNodeLoaderLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <typeinfo>

#include "engine/core/TDPoolManager.h"
#include "engine/layouts/TDBFile.h"
#include "engine/layouts/TDBReader.h"
#include "engine/layouts/TDControlButtonLoader.h"
#include "engine/layouts/TDLabelBMFontLoader.h"
#include "engine/layouts/TDLabelTTFLoader.h"
#include "engine/layouts/TDLayerLoader.h"
#include "engine/layouts/TDMenuItemImageLoader.h"
#include "engine/layouts/TDMenuLoader.h"
#include "engine/layouts/TDParticleSystemQuadLoader.h"
#include "engine/layouts/TDScale9SpriteLoader.h"
#include "engine/layouts/TDSpriteLoader.h"
#include "tests/layouts/LayoutTestSupport.h"
#include "tests/support/LogCapture.h"

namespace tide::test {
namespace {

using namespace extension;

// A loader that notes when it is freed.
class MortalLoader : public TDLayerLoader {
public:
    // The new loader survives the next pool drain only if something has retained it by then, which
    // the tests use to tell a kept loader from a refused one.
    static MortalLoader* create(const std::string& name, Journal* journal)
    {
        MortalLoader* loader = createLoader<MortalLoader>();
        loader->m_name = name;
        loader->m_journal = journal;
        return loader;
    }
    // Writes through a raw pointer, so the journal must outlive the loader. A test with a local
    // journal has to get its loaders destroyed before it returns.
    ~MortalLoader() override { m_journal->push_back(m_name + ".destroyed"); }

private:
    std::string m_name;
    Journal* m_journal = nullptr;
};

class LoaderLibraryTest : public PooledTest {
protected:
    void SetUp() override
    {
        // The director exists before the test's objects, as in the game: nodes and readers need it.
        TDDirector::sharedDirector();
        PooledTest::SetUp();
    }
    // Popping releases what was autoreleased so far; pushing at once leaves a current pool for the
    // objects made afterwards.
    void drainPool()
    {
        TDPoolManager::sharedPoolManager()->pop();
        TDPoolManager::sharedPoolManager()->push();
    }
};

TEST_F(LoaderLibraryTest, TheSharedLibraryStartsWithTheEnginesLoadersInTheirOrder)
{
    TDNodeLoaderLibrary* library = TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary();
    EXPECT_EQ(TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), library);
    struct Entry {
        const char* name;
        const std::type_info& loader;
    };
    const Entry defaults[] = {
        {"TDNode", typeid(TDNodeLoader)},
        {"TDLayer", typeid(TDLayerLoader)},
        {"TDLayerColor", typeid(TDLayerColorLoader)},
        {"TDLayerGradient", typeid(TDLayerGradientLoader)},
        {"TDSprite", typeid(TDSpriteLoader)},
        {"TDLabelBMFont", typeid(TDLabelBMFontLoader)},
        {"TDLabelTTF", typeid(TDLabelTTFLoader)},
        {"TDScale9Sprite", typeid(TDScale9SpriteLoader)},
        {"TDBFile", typeid(TDBFileLoader)},
        {"TDMenu", typeid(TDMenuLoader)},
        {"TDMenuItemImage", typeid(TDMenuItemImageLoader)},
        {"TDControlButton", typeid(TDControlButtonLoader)},
        {"TDParticleSystemQuad", typeid(TDParticleSystemQuadLoader)},
    };
    // Starting at 0 also requires the first loader's ID to be at least 1.
    unsigned int previousId = 0;
    for (const Entry& entry : defaults) {
        SCOPED_TRACE(entry.name);
        TDNodeLoader* loader = library->getTDNodeLoader(entry.name);
        ASSERT_NE(loader, nullptr);
        EXPECT_EQ(typeid(*loader), entry.loader);
        // Made one after the other, in this order.
        EXPECT_GT(loader->getID(), previousId);
        previousId = loader->getID();
    }
    // Lookup is case-sensitive, and an unknown or null name yields null rather than a fallback
    // loader.
    EXPECT_EQ(library->getTDNodeLoader("tdnode"), nullptr);
    EXPECT_EQ(library->getTDNodeLoader("LoginLayer"), nullptr);
    EXPECT_EQ(library->getTDNodeLoader(nullptr), nullptr);
}

TEST_F(LoaderLibraryTest, TheFirstRegistrationOfANameStaysAndALaterLoaderIsLetGo)
{
    Journal journal;
    TDNodeLoaderLibrary* library = TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary();
    MortalLoader* first = MortalLoader::create("first", &journal);
    library->registerTDNodeLoader("LoginLayer", first);
    // The library does not retain this one, so the pool holds its last reference and the drain
    // below destroys it.
    library->registerTDNodeLoader("LoginLayer", MortalLoader::create("second", &journal));
    // Registering a built-in name changes nothing either.
    library->registerTDNodeLoader("TDNode", MortalLoader::create("third", &journal));
    EXPECT_EQ(library->getTDNodeLoader("LoginLayer"), first);
    drainPool();
    // Sorting keeps the check independent of the order in which the pool frees the two refused
    // loaders.
    std::sort(journal.begin(), journal.end());
    EXPECT_EQ(journal, (Journal{"second.destroyed", "third.destroyed"}));

    LogCapture log;
    library->registerTDNodeLoader("Nothing", nullptr);
    EXPECT_EQ(library->getTDNodeLoader("Nothing"), nullptr);
    EXPECT_TRUE(
        log.contains("TDNodeLoaderLibrary: a loader needs a class name and a loader; 'Nothing' not registered"));
    // The first loader goes with the library, while the journal still exists.
    TDNodeLoaderLibrary::purgeSharedTDNodeLoaderLibrary();
    EXPECT_EQ(journal.back(), "first.destroyed");
}

TEST_F(LoaderLibraryTest, APurgeForgetsScreensUntilTheyRegisterAgainWhileAReaderKeepsItsLibrary)
{
    Journal journal;
    TDNodeLoaderLibrary::purgeSharedTDNodeLoaderLibrary();  // none yet: nothing happens
    TDNodeLoaderLibrary* before = TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary();
    before->registerTDNodeLoader("LoginLayer", MortalLoader::create("login", &journal));
    TDBReader* reader = new TDBReader(before);
    // This drops the shared reference only. The reader still holds the old library, which in turn
    // still holds the login loader, so the journal stays empty.
    TDNodeLoaderLibrary::purgeSharedTDNodeLoaderLibrary();
    drainPool();
    EXPECT_EQ(journal, Journal{});
    EXPECT_NE(reader->getLoaderLibrary()->getTDNodeLoader("LoginLayer"), nullptr);

    // Asking again builds a new library with the engine's own loaders but without names that were
    // registered on the old one.
    TDNodeLoaderLibrary* after = TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary();
    EXPECT_EQ(after->getTDNodeLoader("LoginLayer"), nullptr);
    EXPECT_NE(after->getTDNodeLoader("TDNode"), nullptr);
    // The reader held the last reference to the old library, so releasing it destroys the library
    // and then the login loader.
    reader->release();
    EXPECT_EQ(journal, Journal{"login.destroyed"});
}

}  // namespace
}  // namespace tide::test
