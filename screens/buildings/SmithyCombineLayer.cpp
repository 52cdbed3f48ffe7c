/*
 * Shows the combination table as a grid and masks what the player cannot make yet.
 * refreshArtifacts gathers the owned parts, works out a state per combination and then rebuilds
 * the list from both. States, grid cells and button tags all follow the table's own order, so the
 * tag of a tapped button is enough to name its combination to the merge pop-up. That pop-up's
 * result comes back to onCombinationChanged, which rebuilds the list or, after a merge, hands a
 * result to the page's opener.
 */
#include "screens/buildings/SmithyCombineLayer.h"

#include "data/ItemTables.h"
#include "data/ItemUnlockTables.h"
#include "engine/layouts/HGVList.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "foundation/Door.h"
#include "foundation/GameUtils.h"
#include "foundation/GuideDoor.h"
#include "foundation/GuideKind.h"
#include "foundation/TextLookup.h"
#include "screens/buildings/SmithyWillCombineLayer.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/LayoutLoading.h"
#include "shell/kit/ListBuilders.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ScreenRegistration.h"
#include "state/player/PlayerRecord.h"

using tide::TDNode;

namespace {
constexpr char kSmithyCombineEntryLayout[] = "07_tiejiangpu_zuhe_item";
// Seven entries to a row of 800 points.
const GridShape kSmithyCombineGrid{7, tide::TDSize(800, 135), 800.0f / 7 + 8};
// Less than the grid's step of 800 / 7 + 8, about 122 points, so fitted names of neighbours keep a
// gap.
constexpr float kEntryWidth = 110;

namespace entry {
constexpr std::initializer_list<int> kPicture = {0, 0};
constexpr std::initializer_list<int> kName = {0, 1};
constexpr std::initializer_list<int> kMask = {0, 3};
constexpr std::initializer_list<int> kSmithyCombineButton = {0, 4, 0};
}  // namespace entry
}  // namespace

void SmithyCombineLayer::bindings(Bindings<SmithyCombineLayer>& b)
{
    b.cellMenu("ViewItemBtn", &SmithyCombineLayer::onArtifactTapped);
}

JsonCore::Object SmithyCombineLayer::collectOwnedParts()
{
    JsonCore::Object owned;
    const JsonCore::Object& items = playerRecord().items;
    for (auto it = items.getBegin(); it != items.getEnd(); ++it) {
        const std::string key = RecordView(it->second)["key"].asText();
        if (RecordView(ItemTable)[key]["item_type"].asInt() == kPartItemType) {
            // Numbers are not added up: two records of one part with 3 and then 2 pieces leave the
            // second, and isCombinable sees 2.
            owned[key] = it->second;
        }
    }
    return owned;
}

bool SmithyCombineLayer::isCombinable(const JsonCore::Value& combination, const JsonCore::Object& owned)
{
    const RecordView parts = RecordView(combination)["parts"];
    // Both sides count distinct part keys, so with 2 owned against 3 needed at least one must be
    // missing and the walk can be skipped.
    if (owned.getSize() < parts.size()) {
        return false;
    }
    for (auto it = parts.asObject().getBegin(); it != parts.asObject().getEnd(); ++it) {
        const auto found = owned.find(it->first);
        // The end check has to come first, as found may only be read when the key is owned.
        // Holding 4 of a part that needs 5 fails, holding exactly 5 passes.
        if (found == owned.getEnd() ||
            RecordView(found->second)["num"].asInt() < RecordView(it->second)["num"].asInt()) {
            return false;
        }
    }
    return true;
}

JsonCore::Value SmithyCombineLayer::combinationAt(int index)
{
    // Counts in the same order as refreshArtifacts and fillArtifactList, so an index from either
    // names the same combination here. A negative index matches no position and gives null, like
    // one past the end.
    int position = 0;
    for (auto it = EquipCombineTable.getBegin(); it != EquipCombineTable.getEnd(); ++it, ++position) {
        if (position == index) {
            return it->second;
        }
    }
    return JsonCore::Value();
}

void SmithyCombineLayer::onNodeLoaded(TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    m_list = HGVList::create();
    if (m_list != nullptr) {
        m_list->setContentSize(tide::TDSize(900, 420));
        m_list->setItemSpacing(5);
        m_list->setPosition(tide::TDPoint(65, 50));
        m_list->setClipEnabled(true);
        m_list->setScrollBar(nullptr);
        addChild(m_list);
    }
    // Runs even when the list could not be created: the states are still worked out and only the
    // drawing is skipped.
    refreshArtifacts();
    GuideDoor* guide = door<GuideDoor>();
    if (guide->isUnfinished(GuideKind::kCombination)) {
        guide->arm(GuideKind::kCombination);
        guide->showStep(GuideKind::kCombination);
    }
}

void SmithyCombineLayer::onCombinationChanged(const CombinationChanged& changed)
{
    // A merge is only reported to the opener, with no rebuild in this branch; any other change
    // rebuilds the states and the list here.
    if (changed.merged) {
        handResult(SmithyCurrencySpent{});
    } else {
        refreshArtifacts();
    }
}

void SmithyCombineLayer::refreshArtifacts()
{
    // The order matters: the states are computed from these parts, and fillArtifactList reads the
    // states for its masks.
    m_ownedParts = collectOwnedParts();
    m_states.clear();
    for (auto it = EquipCombineTable.getBegin(); it != EquipCombineTable.getEnd(); ++it) {
        m_states.pushBack(JsonCore::Value(isCombinable(it->second, m_ownedParts) ? 1 : 0));
    }
    fillArtifactList();
}

void SmithyCombineLayer::fillArtifactList()
{
    if (m_list == nullptr) {
        return;
    }
    // Without this a rebuild would append a second set of entries below the old one.
    m_list->removeAllItems();
    std::vector<const JsonCore::Value*> combinations;
    for (auto it = EquipCombineTable.getBegin(); it != EquipCombineTable.getEnd(); ++it) {
        // Pointers into the table spare a copy per combination. The cell builder captures this
        // vector by reference, so it may only run before this method returns.
        combinations.push_back(&it->second);
    }
    buildGrid(m_list, static_cast<int>(combinations.size()), kSmithyCombineGrid, [&](int index) -> TDNode* {
        TDNode* cell = loadTdbiNode(kSmithyCombineEntryLayout, this,
                                    tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
        if (cell == nullptr) {
            return nullptr;
        }
        const RecordView combination(*combinations[static_cast<unsigned>(index)]);
        showPictureOn(nodeAtPath(cell, entry::kPicture),
                      resolveResourcePath(combination["equip_icon"].asText(), "item/"),
                      resolveResourcePath("item_nothing.jpg", "item/"));
        // State 1 hides the mask and 0 shows it; the entry can be tapped either way.
        setVisibleAtPath(cell, entry::kMask, RecordView(m_states).at(static_cast<unsigned>(index)).asInt() != 1);
        const RecordView row = RecordView(ItemTable)[combination["equip_key"].asText()];
        setNodeText(nodeAtPath(cell, entry::kName), lookUpText(row["name"].asText()));
        // A long name shrinks to its entry rather than run into the next.
        fitNodeWidth(nodeAtPath(cell, entry::kName), kEntryWidth);
        if (TDNode* button = nodeAtPath(cell, entry::kSmithyCombineButton)) {
            // The position travels in the tag and is read back by onArtifactTapped.
            button->setTag(index);
        }
        return cell;
    });
}

void SmithyCombineLayer::onArtifactTapped(tide::TDObject* sender)
{
    GuideDoor* guide = door<GuideDoor>();
    if (guide->isUnfinished(GuideKind::kCombination)) {
        guide->continueGuide(GuideKind::kCombination, true);
    }
    // A sender that is not a node falls back to 0, the first combination.
    auto* button = dynamic_cast<TDNode*>(sender);
    openForResult<SmithyWillCombineLayer>(this, SmithyWillCombineLayer::Args{button != nullptr ? button->getTag() : 0},
                                          resultTo(this, &SmithyCombineLayer::onCombinationChanged));
}

REGISTER_SCREEN(SmithyCombineLayer, nullptr);
