#pragma once

#include "json/JsonValue.h"

// Jobs (stage 2), the laboratory's research skills (stage 5) and battle formations
// (stage 6).

// Job key -> {"key", "name", "desc", "job_skill"}; not emptied by the purge.
extern JsonCore::Value JobsTable;
// Research id -> skill level -> entry; every member is text, costs included.
extern JsonCore::Object ResearchSkillsTable;
// Formation key -> {"formatkey", "name", "icon", "unlocklevel" and "formbox" integer lists}.
extern JsonCore::Object FormationTable;

void loadJobTable();             // stage 2: "jobs.xml"
void loadResearchSkillsTable();  // stage 5: "Researchskills.xml"
void loadFormationTable();       // stage 6: "formation.xml"

// The purge's share: empties ResearchSkillsTable and FormationTable; JobsTable stays.
void clearJobTables();
