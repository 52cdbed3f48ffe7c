#include "screens/activities/ShareLayer.h"

#include "data/StarPowerTables.h"
#include "engine/layouts/HGVList.h"
#include "engine/layouts/TDNodeLoaderLibrary.h"
#include "engine/platform/device/DeviceModule.h"
#include "engine/render/TDLabelTTF.h"
#include "foundation/GameUtils.h"
#include "foundation/TextLookup.h"
#include "shell/kit/GameResources.h"
#include "shell/kit/ListBuilders.h"
#include "shell/kit/NodePaths.h"
#include "shell/kit/RecordView.h"
#include "shell/kit/ScreenRegistration.h"
#include "shell/kit/TouchPriority.h"

using tide::TDNode;

namespace {

// The pop-up opens over the building promotion, an overlay off the screens' stack, so it is one
// too and keeps rows of its own: its menus, then its list, just ahead of its own row.
constexpr int kShareMenuPriority = TouchPriority::kGuide.priority - 2;
constexpr int kShareListPriority = TouchPriority::kGuide.priority - 3;
const tide::TDSize kShareListSize(475, 232);
const tide::TDPoint kShareListPosition(70, 0);
const tide::TDSize kShareRowSize(475, 76);
// A list of this many targets or fewer shows them all and is not dragged.
constexpr unsigned kStillShareTargets = 2;

}  // namespace

void ShareLayer::bindings(Bindings<ShareLayer>& b)
{
    b.touch(TouchPriority::kGuide);
    b.path("ShareMenu", {0, 1, 0});
    b.path("ListHolder", {0, 2});
    b.path("CloseButton", {0, 3});
    b.member("FirstShareValLabel", &ShareLayer::m_firstShareLabel);
    b.cellMenu("OnClickMenuItem", &ShareLayer::onShareTarget);
    b.control("CloseBtn", &ShareLayer::onClose);
}

void ShareLayer::onNodeLoaded(TDNode* /*node*/, tide::extension::TDNodeLoader* /*loader*/)
{
    TDNode* holder = pathNode("ListHolder");
    m_list = holder != nullptr ? HGVList::create() : nullptr;
    if (m_list != nullptr) {
        m_list->setContentSize(kShareListSize);
        m_list->setPosition(kShareListPosition);
        m_list->setClipEnabled(true);
        m_list->setScrollBar(nullptr);
        m_list->setHandlerPriority(kShareListPriority);
        holder->addChild(m_list);
        fillTargets();
    }
    setNodeTouchPriority(pathNode("ShareMenu"), kShareMenuPriority);
    // Ahead of the pop-up itself, which swallows every touch.
    setNodeTouchPriority(pathNode("CloseButton"), kShareMenuPriority);
    setNodeText(m_firstShareLabel, RecordView(SharesTable)["num"].asText());
}

bool ShareLayer::tdTouchBegan(tide::TDTouch* /*touch*/, tide::TDEvent* /*event*/)
{
    return true;
}

void ShareLayer::fillTargets()
{
    std::vector<RecordView> targets;
    for (auto it = PartakeTable.getBegin(); it != PartakeTable.getEnd(); ++it) {
        targets.push_back(RecordView(it->second));
    }
    buildGrid(m_list, static_cast<int>(targets.size()), GridShape{1, kShareRowSize, 0, 0}, [this, &targets](int i) {
        TDNode* row =
            loadTdbiNode(kRowLayout, this, tide::extension::TDNodeLoaderLibrary::sharedTDNodeLoaderLibrary(), nullptr);
        if (row == nullptr) {
            return row;
        }
        const RecordView& target = targets[static_cast<std::size_t>(i)];
        // A picture that does not load leaves the layout's own.
        std::string picture;
        getResFullPath(picture, target["icon"].asText(), "tdb/tdbResources/35_meirifenxiang/");
        showPictureOn(nodeAtPath(row, {0, 0, 1}), picture, std::string());
        setNodeText(nodeAtPath(row, {0, 0, 2}), lookUpText(target["name"].asText()));
        TDNode* menu = nodeAtPath(row, {0, 0, 0});
        setNodeTouchPriority(menu, kShareMenuPriority);
        if (TDNode* item = nodeAtPath(menu, {0})) {
            item->setTag(target["index"].asInt());
        }
        return row;
    });
    if (targets.size() <= kStillShareTargets) {
        m_list->setTouchEnabled(false);
    }
}

void ShareLayer::onShareTarget(tide::TDObject* /*sender*/)
{
    // Every target shares the same picture: the messaging app asks where it goes.
    DeviceModule::sharedDeviceModule()->shareImage();
}

void ShareLayer::onClose(tide::TDObject* /*sender*/, tide::extension::TDControlEvent /*event*/)
{
    closeNow();
}

REGISTER_SCREEN(ShareLayer, nullptr);
