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
// sorted by status ("0_denglu_fwq" cells). A choice sets the login data's selected server.
// Closing it, chosen or not, hands ServerListClosed to its opener, which shows the server now
// selected.
struct ServerListClosed {};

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
    // Tells the opener the list closes, then plays "out" and goes.
    void close(tide::TDObject* sender = nullptr, tide::extension::TDControlEvent event = 0);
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
