#pragma once

// The loader of each table stage, in stage order, and the clear of each table group that
// the purge empties. Null entries are stages whose tables this build does not have.
using GameTableStageLoader = void (*)();
using GameTableClear = void (*)();

constexpr int kGameTableStageCount = 23;
extern const GameTableStageLoader kGameTableStageLoaders[kGameTableStageCount];

// Every group's clear, in the order the purge runs them. Each empties its own object
// tables, row maps and list tables; no clear reads another group's tables, so the order
// between groups does not matter.
extern const GameTableClear kGameTableClears[];
extern const int kGameTableClearCount;
