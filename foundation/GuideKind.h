#pragma once

// The newbie guide's kinds, 1 to 32, as the screens name them (GuideDoor takes them as int).
// Each is named for its guide in the guide table (getGuideName); the numbered names are
// guides the client has no words for.
namespace GuideKind {
constexpr int kGuide01 = 1;
constexpr int kNewMain = 2;
constexpr int kCompound = 3;
constexpr int kEquip = 4;
constexpr int kPassMission = 5;
constexpr int kPackMission = 6;
constexpr int kFormation = 7;
constexpr int kDock = 8;
constexpr int kSmithy = 9;
constexpr int kCardEvolution = 10;
constexpr int kTroopLevelUp = 11;
constexpr int kTroopEvolution = 12;
constexpr int kCombination = 13;
constexpr int kStarPower = 14;
constexpr int kMagic = 15;
constexpr int kEliteMission = 16;
constexpr int kEddy = 17;
constexpr int kRaid = 18;
constexpr int kMatch = 19;
constexpr int kFightExp = 20;
constexpr int kFightCoppers = 21;
constexpr int kLab = 22;
constexpr int kRaidEvent = 23;
constexpr int kRumMarket = 24;
constexpr int kTavern = 25;
constexpr int kGuide18 = 26;
constexpr int kGuide19 = 27;
constexpr int kGuide20 = 28;
constexpr int kExchange = 29;
constexpr int kGuide24 = 30;
constexpr int kPassOnExp = 31;
constexpr int kLove = 32;
}  // namespace GuideKind
