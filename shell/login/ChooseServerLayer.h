#pragma once

#include "engine/core/TDNode.h"
#include "engine/layouts/TDControlButton.h"
#include "engine/render/TDMenuItemImage.h"
#include "engine/render/TDSprite.h"
#include "json/JsonValue.h"
#include "shell/kit/GameLayer.h"
#include "shell/kit/ScreenResult.h"

class HGVList;

// The server choice ("0_denglu_fuwuqi_new"), opened over the login screen, which it dims: the
// default server in a header and every server of the account's list in a two-column list
// sorted by status ("0_denglu_fwq" cells). Closing it, chosen or not, hands ServerListClosed to
// its opener, which keeps the server chosen and shows it.
struct ServerListClosed {
    // The server chosen; -1 when the list closed without a choice.
    int serverId = -1;
};

class ChooseServerLayer : public GameLayer<ChooseServerLayer>, public HandsResult<ServerListClosed> {
public:
    static constexpr char kLayout[] = "0_denglu_fuwuqi_new";
    static constexpr char kCellLayout[] = "0_denglu_fwq";
    static void bindings(Bindings<ChooseServerLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;

private:
    void onChooseCurrentServer(tide::TDObject* sender);
    void onChooseListServer(tide::TDObject* sender);
    // Back: the list closes without a choice.
    void onBack(tide::TDObject* sender, tide::extension::TDControlEvent event);
    // Tells the opener the list closes with that server (-1: none), then plays "out" and goes.
    void close(int chosenServerId);
    void fillServerList();

    int defaultServerId = -1;
    bool hasDefault = false;
    HGVList* serverList = nullptr;  // a child of the layout
    JsonCore::Array servers;        // in the order shown; a cell's item is tagged with its index
    Retained<tide::TDSprite> m_recommendTitle;
    Retained<tide::TDSprite> m_lastTitle;
    Retained<tide::TDNode> m_curServerNode;
    Retained<tide::TDMenuItemImage> m_curServerButton;
    Retained<tide::extension::TDControlButton> m_backButton;
};
DEFINE_LAYER_LOADER(ChooseServerLayer);
