#pragma once

class ReplyDeclarations;

#include <string>
#include <vector>

// Every reply the client reads, declared once (net/ReplyDeclaration.h), and the design tables
// the declarations check ids against. Installed once at start-up, before the first request;
// installing again is harmless. False where a declaration names a table or record section with
// no look-up (no id of it would read): each is logged, and named in missing (when given). The
// program must not start so.
bool declareAllReplies(std::string* missing = nullptr);

// The parts of the game that declare replies, in order; declareAllReplies calls each. A test may
// add one for the start-up's refusal of a table no look-up answers.
using ReplyDeclarer = void (*)(ReplyDeclarations& declarations);
std::vector<ReplyDeclarer>& replyDeclarers();

// Whether an award may name the type: the award types' table (classifyAwardType's, sorted).
bool isAwardType(const std::string& type);

// The declarations by the part of the game that sends the requests.
// The sections every reply may carry ("notice" and the lists of "data") and the player load.
void declareRecordReplies(ReplyDeclarations& declarations);
// The login road, the heartbeat, the news and messages, the guide.
void declareLoginReplies(ReplyDeclarations& declarations);
// The city's buildings, heroes, troops and cards.
void declareCityReplies(ReplyDeclarations& declarations);
// The bag and the shop, the chapters, the arena, the ladder, the islands and the raids.
void declareFieldReplies(ReplyDeclarations& declarations);
// Friends and sea events, activities, tasks and achievements.
void declareSocialReplies(ReplyDeclarations& declarations);
