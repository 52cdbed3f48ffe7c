#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/TDActionInterval.h"
#include "engine/core/TDActionManager.h"
#include "engine/core/TDDirector.h"
#include "engine/core/TDNode.h"
#include "engine/core/TDPoolManager.h"
#include "engine/core/TDScheduler.h"
#include "tests/support/PooledTest.h"

namespace tide::test {

using Journal = std::vector<std::string>;

// Outlives every fixture: objects a test leaves to the engine's reset may still note their
// destruction here.
inline Journal g_actionJournal;

// An interval action that notes each call ("A.start", "A.update(0.25)", "A.stop",
// "A.destroyed") and keeps the values update received.
class RecordingAction : public TDActionInterval {
public:
    static RecordingAction* create(const std::string& name, float duration, Journal* journal)
    {
        RecordingAction* action = new RecordingAction();
        action->initWithDuration(duration);
        action->m_name = name;
        action->m_journal = journal;
        action->autorelease();
        return action;
    }
    ~RecordingAction() override { note("destroyed"); }

    void startWithTarget(TDNode* target) override
    {
        TDActionInterval::startWithTarget(target);
        note("start");
    }
    void stop() override
    {
        note("stop");
        TDActionInterval::stop();
    }
    void update(float t) override
    {
        values.push_back(t);
        char text[32];
        std::snprintf(text, sizeof text, "update(%g)", static_cast<double>(t));
        note(text);
        if (onUpdate) {
            onUpdate(t);
        }
    }
    TDObject* copyWithZone(TDZone* zone) override
    {
        RecordingAction* copy = actionCopyTarget<RecordingAction>(zone);
        TDZone carrier(copy);
        TDActionInterval::copyWithZone(&carrier);
        copy->m_name = m_name + "'";
        copy->m_journal = m_journal;
        return copy;
    }
    TDActionInterval* reverse() override { return create(m_name + "~", m_fDuration, m_journal); }

    std::vector<float> values;
    std::function<void(float)> onUpdate;

private:
    void note(const std::string& what)
    {
        if (m_journal != nullptr) {
            m_journal->push_back(m_name + "." + what);
        }
    }
    std::string m_name;
    Journal* m_journal = nullptr;
};

// A callback receiver: notes each call and runs an optional hook.
class Probe : public TDObject {
public:
    Probe(std::string name, Journal* journal) : m_name(std::move(name)), m_journal(journal) {}
    ~Probe() override
    {
        m_journal->push_back(m_name + ".destroyed");
        if (onDestroyed) {
            onDestroyed();
        }
    }

    void call()
    {
        m_journal->push_back(m_name + ".call");
        run(nullptr);
    }
    void callN(TDNode* node)
    {
        lastNode = node;
        m_journal->push_back(m_name + ".callN");
        run(node);
    }
    void callND(TDNode* node, void* data)
    {
        lastNode = node;
        lastData = data;
        m_journal->push_back(m_name + ".callND");
        run(node);
    }
    void callO(TDObject* object)
    {
        lastObject = object;
        m_journal->push_back(m_name + ".callO");
        run(nullptr);
    }

    std::function<void(TDNode*)> hook;
    // Runs at the end of the destructor, as a screen's own clean-up would.
    std::function<void()> onDestroyed;
    TDNode* lastNode = nullptr;
    void* lastData = nullptr;
    TDObject* lastObject = nullptr;

private:
    void run(TDNode* node)
    {
        if (hook) {
            hook(node);
        }
    }
    std::string m_name;
    Journal* m_journal;
};

// A node that notes its destruction.
class MortalNode : public TDNode {
public:
    static MortalNode* create(const std::string& name, Journal* journal)
    {
        MortalNode* node = new MortalNode();
        node->m_name = name;
        node->m_journal = journal;
        node->autorelease();
        return node;
    }
    ~MortalNode() override { m_journal->push_back(m_name + ".destroyed"); }

private:
    std::string m_name;
    Journal* m_journal = nullptr;
};

// Actions stepped through the director's scheduler by hand, with a pool per test body.
class ActionTest : public PooledTest {
protected:
    void SetUp() override
    {
        PooledTest::SetUp();
        g_actionJournal.clear();
        director = TDDirector::sharedDirector();
    }
    void TearDown() override
    {
        for (TDNode* node : m_kept) {
            node->release();
        }
        PooledTest::TearDown();
    }
    // One scheduler step: the action manager steps first.
    void step(float dt) { director->getScheduler()->update(dt); }
    // A node that runs, as if it were in the running scene; kept for the whole test.
    TDNode* runningNode()
    {
        TDNode* node = TDNode::create();
        node->retain();
        m_kept.push_back(node);
        node->onEnter();
        return node;
    }
    // Lets go of what only the pool holds, as the end of a frame does.
    void drainPool()
    {
        TDPoolManager::sharedPoolManager()->pop();
        TDPoolManager::sharedPoolManager()->push();
    }
    TDActionManager* manager() { return director->getActionManager(); }

    TDDirector* director = nullptr;
    Journal& journal = g_actionJournal;

private:
    std::vector<TDNode*> m_kept;  // one reference each
};

}  // namespace tide::test
