#pragma once

#include <string>

#include "shell/kit/GameLayer.h"

class HGVList;

// One notice in full ("23_gonggao_2") over the notice board: its title, and its text in a list
// that scrolls when it runs long, as the opener hands them over. Main thread.
class NoticeDetailLayer : public GameLayer<NoticeDetailLayer> {
public:
    static constexpr char kLayout[] = "23_gonggao_2";
    // The notice as the board holds it.
    struct Args {
        std::string title;
        std::string text;
        static void fields(ArgFields<Args>& f)
        {
            f.field("title_sc", &Args::title);
            f.field("board_sc", &Args::text);
        }
        static Args of(const JsonCore::Value& notice);
    };
    static void bindings(Bindings<NoticeDetailLayer>& b);

    void onNodeLoaded(tide::TDNode* node, tide::extension::TDNodeLoader* loader) override;
    bool tdTouchBegan(tide::TDTouch* touch, tide::TDEvent* event) override;

    HGVList* textList() const { return m_list; }

private:
    void onBack(tide::TDObject* sender, tide::extension::TDControlEvent event);

    HGVList* m_list = nullptr;  // a child of the page
};
DEFINE_LAYER_LOADER(NoticeDetailLayer);
