#pragma once

#include <string>

#include "engine/core/TDLayer.h"
#include "json/JsonValue.h"

// The picture a battle of the record is fought over, under "game_common/": fixed for raids
// and the opening demonstration, the boss row's for sea monsters, the mission row's
// "battlefield" otherwise; "fgb_001.jpg" when the tables give none. Reads the tables without
// inserting into them.
std::string battleBackgroundName(const JsonCore::Value& record, const std::string& chapterKey,
                                 const std::string& missionKey);

// The still background of the battle scene: one picture standing on the bottom edge,
// centred; never touched, never moved. Main thread.
class BattleBg : public tide::TDLayer {
public:
    // Autoreleased; null when the layer cannot be made.
    static BattleBg* create();

    // The window-sized layer with its picture; a picture that cannot be read is logged and
    // leaves the layer empty.
    bool init() override;
    void buildBackground();
};
