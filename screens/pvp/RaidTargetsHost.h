#pragma once

// The raid target screen as the decision on an encounter opened over it calls it back: once a
// speed-up or a run-away has settled the encounter, its slots show what the reply left.
class RaidTargetsHost {
public:
    virtual ~RaidTargetsHost() = default;
    // The slots rebuilt from the dock's targets.
    virtual void refreshTargets() = 0;
};
