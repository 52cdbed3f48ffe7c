#pragma once

#include <string>
#include <vector>

#include "engine/core/TDGeometry.h"
#include "engine/core/TDObject.h"
#include "engine/core/TDWeakRef.h"

namespace tide {
class TDActionInterval;
class TDArray;
class TDDictionary;
class TDNode;
}  // namespace tide

namespace tide::extension {

class TDBSequence;
class TDBSequenceProperty;
struct TDBKeyframeValue;

// A completion callback with two arguments.
typedef void (TDObject::*SEL_CallFuncOO)(TDObject*, TDObject*);

// The player of one layout document's timelines. The reader hands it the sequences, the
// keyframes of every animated property of every node and the properties' base values; it
// turns them into actions on demand: on the animated nodes, and on the document's root for
// the completion, callback and sound channels. It keeps no node alive: a node that is
// gone is skipped, and with its root gone the document plays nothing.
class TDBAnimationManager : public TDObject {
public:
    static TDBAnimationManager* create();
    TDBAnimationManager() = default;
    ~TDBAnimationManager() override;

    // Creates the empty containers and clears the completion callback.
    virtual bool init();

    // ---- run time ----

    // Runs the sequence of that name with no tween; an unknown name logs and changes nothing.
    void runAnimationsForSequenceNamed(const char* name);
    // Runs the sequence: every animated node starts from its first keyframe (reached over
    // tweenDuration seconds), properties the sequence does not animate return to their
    // base values, and the completion follows after the sequence's duration plus the tween.
    // An unknown id (or -1) logs and changes nothing.
    void runAnimationsForSequenceId(int sequenceId, float tweenDuration);
    // The id of the first sequence of that name, or -1.
    int getSequenceId(const char* name);
    // The first sequence with that id, or null.
    TDBSequence* getSequence(int sequenceId);
    // Called when a sequence has run to its end. The target is retained until replaced,
    // unless it is the document's root, which owns this manager; either way a target that
    // is gone is not called. The arguments are cleared.
    void setAnimationCompletedCallback(TDObject* target, SEL_CallFunc callback);
    // The same with two arguments, held without being retained; called instead of the
    // plain callback when an argument is set.
    void setAnimationCompletedCallbackWithArgs(TDObject* target, SEL_CallFuncOO callback, TDObject* argument1,
                                               TDObject* argument2);
    // Stops every action of the root and of every animated node, screens' own included.
    void stopAllAnimations(const char* name);

    TDNode* getRootNode() const;
    TDArray* getSequences() const { return m_pSequences; }
    int getAutoPlaySequenceId() const { return m_nAutoPlaySequenceId; }
    // The node's content size, or the document's parent size for no node.
    TDSize getContainerSize(TDNode* node) const;
    // Null when no sequence is running.
    TDBSequence* getRunningSequence() const { return m_pRunningSequence; }
    const std::string& getLastCompletedSequenceName() const { return m_lastCompletedSequenceName; }

    // ---- load time (the reader) ----

    void setRootNode(TDNode* rootNode);
    void setRootContainerSize(const TDSize& size) { m_rootContainerSize = size; }
    const TDSize& getRootContainerSize() const { return m_rootContainerSize; }
    void setAutoPlaySequenceId(int sequenceId) { m_nAutoPlaySequenceId = sequenceId; }
    // Not retained; a callback channel aimed at an owner that is gone is skipped.
    void setOwner(TDObject* owner);
    TDObject* getOwner() const { return m_owner.get(); }
    void setJSControlled(bool controlled) { m_bJSControlled = controlled; }
    bool isJSControlled() const { return m_bJSControlled; }
    void setDocumentControllerName(const std::string& name) { m_documentControllerName = name; }
    const std::string& getDocumentControllerName() const { return m_documentControllerName; }
    void addDocumentOutletName(const std::string& name);
    void addDocumentOutletNode(TDNode* node);
    void addDocumentCallbackName(const std::string& name);
    void addDocumentCallbackNode(TDNode* node);
    TDArray* getDocumentOutletNames() const { return m_pDocumentOutletNames; }
    TDArray* getDocumentCallbackNames() const { return m_pDocumentCallbackNames; }
    // New autoreleased arrays of the listed nodes that still exist. The nodes are not kept
    // alive: the root, which owns this manager, may be one of them.
    TDArray* getDocumentOutletNodes() const;
    TDArray* getDocumentCallbackNodes() const;
    // "%d:%s" (target type, selector) of each callback keyframe of a script-controlled document.
    TDArray* getKeyframeCallbacks() const { return m_pKeyframeCallbacks; }
    // Identifier -> the call action a script made for it.
    TDDictionary* getKeyframeCallFuncs() const { return m_pKeyframeCallFuncs; }

    // One animated property of the node in a sequence (retained); a property of the same
    // name in that sequence is replaced.
    void addNode(TDNode* node, int sequenceId, TDBSequenceProperty* property);
    void setBaseValue(TDObject* value, TDNode* node, const char* propertyName);
    // The value the document stores for the property, or null when it has none.
    TDObject* getBaseValue(TDNode* node, const char* propertyName);
    // Hands the keyframes and base values kept for one node to another.
    void moveAnimationsFromNode(TDNode* fromNode, TDNode* toNode);

private:
    // What is kept per node, keyed by the node's object id: the node itself is not kept
    // alive. Plain vectors: a node has a few timelines of a few properties each.
    struct NodeEntry {
        explicit NodeEntry(unsigned int nodeId) : id(nodeId) {}
        NodeEntry(NodeEntry&& other) = default;
        // Swaps, so that what this entry held is released with the other.
        NodeEntry& operator=(NodeEntry&& other) noexcept;
        NodeEntry& operator=(const NodeEntry& other) = delete;
        ~NodeEntry();

        unsigned int id;
        TDWeakRef node;
        // The node's animated properties with their sequence ids, in file order, each retained:
        // one list for all its timelines.
        std::vector<std::pair<int, TDBSequenceProperty*>> properties;
        // Property name -> the value the document stores, each retained.
        std::vector<std::pair<std::string, TDObject*>> baseValues;
    };

    NodeEntry& entryFor(TDNode* node);
    // The entry of that node id, or null.
    NodeEntry* findEntry(unsigned int nodeId);
    // The action from one keyframe to the next taking duration seconds, to a keyframe's value.
    TDActionInterval* actionForKeyframes(float duration, const TDBKeyframeValue& to, const std::string& propertyName,
                                         TDNode* node);
    void setAnimatedProperty(const std::string& propertyName, TDNode* node, const TDBKeyframeValue& value,
                             float tweenDuration);
    void setFirstFrame(TDNode* node, TDBSequenceProperty* property, float tweenDuration);
    void runPropertyAction(TDNode* node, TDBSequenceProperty* property, float tweenDuration);
    TDActionInterval* easeAction(TDActionInterval* action, int easingType, float easingOption);
    TDActionInterval* actionForCallbackChannel(TDBSequenceProperty* channel);
    TDActionInterval* actionForSoundChannel(TDBSequenceProperty* channel);
    void sequenceCompleted();
    // The absolute position of a keyframe or base position of the node, measured as the
    // node's base value says; false (after a log line) when the node has no usable base.
    bool absolutePosition(TDNode* node, const TDBKeyframeValue& value, const std::string& propertyName,
                          TDPoint& position);
    bool layoutScale(TDNode* node, const TDBKeyframeValue& value, const std::string& propertyName, float& scaleX,
                     float& scaleY);
    void releaseCompletionTarget();

    TDArray* m_pSequences = nullptr;  // retained
    // By node id, ascending: the reader makes nodes, and so their ids, in document order, so
    // entries are appended; a large screen has thousands.
    std::vector<NodeEntry> m_nodes;
    // Where the entry entryFor answered last is (the reader hands over a node's timelines and
    // base values one after another).
    size_t m_nLastEntry = 0;
    int m_nAutoPlaySequenceId = 0;
    TDWeakRef m_rootNode;
    TDSize m_rootContainerSize;
    TDBSequence* m_pRunningSequence = nullptr;  // borrowed from the sequence array
    TDArray* m_pDocumentOutletNames = nullptr;  // retained
    std::vector<TDWeakRef> m_documentOutletNodes;
    TDArray* m_pDocumentCallbackNames = nullptr;  // retained
    std::vector<TDWeakRef> m_documentCallbackNodes;
    TDArray* m_pKeyframeCallbacks = nullptr;       // retained
    TDDictionary* m_pKeyframeCallFuncs = nullptr;  // retained
    std::string m_documentControllerName;
    std::string m_lastCompletedSequenceName;
    SEL_CallFunc m_completionCallback = nullptr;
    TDWeakRef m_completionTarget;
    // One reference on the completion target, unless the target is the root.
    TDObject* m_pRetainedCompletionTarget = nullptr;
    SEL_CallFuncOO m_completionCallbackWithArgs = nullptr;
    TDWeakRef m_completionArgument1;
    TDWeakRef m_completionArgument2;
    bool m_bHasCompletionArguments = false;
    bool m_bJSControlled = false;
    TDWeakRef m_owner;
};

}  // namespace tide::extension
