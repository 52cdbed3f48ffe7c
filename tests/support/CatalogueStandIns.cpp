#include "tests/support/CatalogueStandIns.h"

#include "engine/layouts/TDLayerLoader.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "shell/kit/LayoutLoading.h"

namespace tide::test {

namespace {

class StandInScreenLoader : public extension::TDLayerLoader {
public:
    static StandInScreenLoader* create() { return extension::createLoader<StandInScreenLoader>(); }

protected:
    TDNode* createNode(TDNode* parent, extension::TDBReader* reader) override { return StandInScreen::create(); }
};

}  // namespace

StandInScreen* StandInScreen::create()
{
    auto* screen = new StandInScreen();
    screen->init();
    screen->args = screenArgsInCreation();
    screen->autorelease();
    return screen;
}

CatalogueStandIns::~CatalogueStandIns()
{
    restore();
}

void CatalogueStandIns::standIn(const std::string& name, const std::string& layout)
{
    ScreenEntry entry;
    entry.name = name;
    entry.layout = layout;
    // Captures this to write to loaded, so the entry must not outlive this object; restore() in
    // the destructor takes it out in time.
    entry.load = [this, name, layout](TDObject* owner) -> TDNode* {
        loaded.push_back(name);
        if (layout.empty()) {
            StandInScreen* screen = StandInScreen::create();
            screen->name = name;
            return screen;
        }
        extension::TDNodeLoaderLibrary* library = extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary();
        library->registerTDNodeLoader(name.c_str(), StandInScreenLoader::create());
        TDNode* root = loadTdbiNode(layout.c_str(), owner, library, nullptr);
        // A layout's root may be of another class; it is then returned without a name, and
        // isInstance won't match it.
        if (auto* screen = dynamic_cast<StandInScreen*>(root)) {
            screen->name = name;
        }
        return root;
    };
    entry.isInstance = [name](TDNode* node) {
        auto* screen = dynamic_cast<StandInScreen*>(node);
        return screen != nullptr && screen->name == name;
    };
    entry.openFixture = [name](TDNode* parent) { return openNamed(name, parent); };
    entry.unboundNames = [](TDNode*) { return std::vector<std::string>{}; };
    keepOriginal(name, ScreenCatalogue::shared().replace(std::move(entry)));
}

void CatalogueStandIns::withdraw(const std::string& name)
{
    keepOriginal(name, ScreenCatalogue::shared().remove(name));
}

void CatalogueStandIns::keepOriginal(const std::string& name, std::optional<ScreenEntry> original)
{
    // The first entry taken out is the registered one; later ones are this test's own.
    m_originals.emplace(name, std::move(original));
}

void CatalogueStandIns::restore()
{
    for (auto& [name, original] : m_originals) {
        // Whatever stands under the name goes first; a name that had no entry before stays without
        // one.
        ScreenCatalogue::shared().remove(name);
        if (original.has_value()) {
            ScreenCatalogue::shared().add(std::move(*original));
        }
    }
    m_originals.clear();
}

}  // namespace tide::test
