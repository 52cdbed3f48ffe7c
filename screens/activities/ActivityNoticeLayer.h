#pragma once

#include "json/JsonValue.h"
#include "shell/kit/BaseLayers.h"
#include "shell/kit/GameLayer.h"

class HGVList;

// The notice board ("23_gonggao"): the operators' notices, date and title a row, in the order
// the server gave them; a row opens the notice in full (NoticeDetailLayer) over the list, under
// the board's Close, which answers over it and closes the board with it. The notices are those
// of the last "operator.board" reply, or, at start-up, the ones the city hands over: the board
// then opens the first in full on top of itself, and its closing leads to the login card turn
// while turns are left. Main thread.
class ActivityNoticeLayer : public GameLayer<ActivityNoticeLayer, SecondZOrderBaseLayer> {
public:
    static constexpr char kLayout[] = "23_gonggao";
    static constexpr char kRowLayout[] = "23_gonggao_item";
    struct Args {
        // Opened by the city at start-up with the notices in hand.
        bool atStartup = false;
        JsonCore::Array notices;
        static void fields(ArgFields<Args>& f)
        {
            f.field("at_startup", &Args::atStartup);
            f.field("notices", &Args::notices);
        }
    };
    static void bindings(Bindings<ActivityNoticeLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    // At start-up, the first notice in full.
    void onEnter() override;

    // The notices listed: those handed at start-up (read where they were handed, not copied),
    // else the board the record kept when the screen opened.
    const JsonCore::Array& notices() const { return args().atStartup ? args().notices : m_keptBoard; }

private:
    void onViewNotice(tide::TDObject* sender);
    void onClose(tide::TDObject* sender, tide::extension::TDControlEvent event);

    tide::TDNode* makeRow(int index);
    void openNotice(int index);

    HGVList* m_list = nullptr;  // a child of the frame
    JsonCore::Array m_keptBoard;
    bool m_firstNoticeShown = false;
};
DEFINE_LAYER_LOADER(ActivityNoticeLayer);
