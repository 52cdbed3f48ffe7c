#pragma once

namespace tide {
class TDNode;
}

// What the screens after a battle ask of the chapter screens, which are built above the battle:
// the interface layer of the running chapter scene (the parent of the chapter's pop-ups and of
// the screens opened from them) and two of its operations. The chapter subsystem installs its
// door; the built-in one has no chapter screen: it logs what was asked and answers null.
// Registered doors are borrowed and must outlive their registration; null brings the built-in
// one back. Main thread only.
class ChapterScreensDoor {
public:
    virtual ~ChapterScreensDoor() = default;
    // The interface layer of the running chapter scene, or null.
    virtual tide::TDNode* chapterInterfaceLayer();
    // Shows the outcome of the battle the battle load data holds (the clear reward, the defeat
    // advice or the sea monster's next step), then empties the record and result.
    virtual void showBattleOutcome();
    // Asks the server for the sea monster's state again.
    virtual void requestSeaMonster();
};
ChapterScreensDoor* chapterScreens();
void setChapterScreens(ChapterScreensDoor* door);
