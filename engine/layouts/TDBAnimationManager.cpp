/*
 * Plays the timelines stored for a document's nodes by turning keyframes into actions. While
 * loading, each animated node gets an entry, sorted by node id, with its properties per sequence
 * and its base values. Running a sequence stops the nodes, puts each property at its first
 * keyframe or base value, and starts one action chain per property. The root node carries the
 * callback and sound channels and a timed call to sequenceCompleted, which notifies the completion
 * target and may start the chained sequence. Nodes, root and owner are held weakly, so they can
 * vanish between calls and are checked on use.
 */
#include "engine/layouts/TDBAnimationManager.h"

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "base/TDLog.h"
#include "engine/core/TDActionEase.h"
#include "engine/core/TDActionInstant.h"
#include "engine/core/TDActionInterval.h"
#include "engine/core/TDArray.h"
#include "engine/core/TDDictionary.h"
#include "engine/core/TDNode.h"
#include "engine/core/TDNodeRGBA.h"
#include "engine/core/TDString.h"
#include "engine/layouts/TDBActions.h"
#include "engine/layouts/TDBFormat.h"
#include "engine/layouts/TDBReader.h"
#include "engine/layouts/TDBRetain.h"
#include "engine/layouts/TDBSelectorResolver.h"
#include "engine/layouts/TDBSequence.h"
#include "engine/layouts/TDBValue.h"
#include "engine/layouts/TDNodeLoader.h"
#include "engine/render/TDSpriteFrame.h"

namespace tide::extension {

namespace {

// Timelines per node, properties per timeline and base values per node that most nodes
// stay within.
constexpr size_t kUsualCount = 4;

// A null array and an index past the end both give null, so callers can cast the result at once
// and treat a missing element like one of the wrong class.
TDObject* elementOf(TDArray* array, unsigned int index)
{
    return array != nullptr && index < array->count() ? array->objectAtIndex(index) : nullptr;
}

// The x and y of a stored pair ([x, y] keyframes, [x, y, type] base values).
bool pairOf(const TDBKeyframeValue& value, float& x, float& y)
{
    if (value.shape != TDBValueShape::kPair) {
        return false;
    }
    x = value.x;
    y = value.y;
    return true;
}

// The position or scale type of a base value [x, y, type].
bool storedTypeOf(TDObject* baseValue, int& type)
{
    // The pair is stored either as a TDBPairValue or as an array with the type third. A null base
    // value fails both casts and gives false. The type may be used only when the result is true.
    if (const auto* pair = dynamic_cast<TDBPairValue*>(baseValue)) {
        type = pair->getType();
        return pair->hasType();
    }
    TDBValue* stored = dynamic_cast<TDBValue*>(elementOf(dynamic_cast<TDArray*>(baseValue), 2));
    if (stored == nullptr) {
        return false;
    }
    type = stored->getIntValue();
    return true;
}

void logWrongShape(const std::string& propertyName)
{
    logMessage("TDBAnimationManager: a keyframe value of '%s' has the wrong shape", propertyName.c_str());
}

// The animatable properties, told apart once per use rather than by a chain of compares.
enum class Animated {
    kPosition,
    kScale,
    kSkew,
    kRotation,
    kRotationX,
    kRotationY,
    kOpacity,
    kVisible,
    kDisplayFrame,
    kColor,
    kOther,
};

// Names must match exactly, case included; one that is not in the table gives kOther, which the
// callers log as unsupported.
Animated animatedKindOf(const std::string& name)
{
    // Compared as views: a name of another length is passed over without reading it.
    static const std::pair<std::string_view, Animated> kNames[] = {
        {"position", Animated::kPosition},
        {"scale", Animated::kScale},
        {"skew", Animated::kSkew},
        {"rotation", Animated::kRotation},
        {"rotationX", Animated::kRotationX},
        {"rotationY", Animated::kRotationY},
        {"opacity", Animated::kOpacity},
        {"visible", Animated::kVisible},
        {"displayFrame", Animated::kDisplayFrame},
        {"color", Animated::kColor},
    };
    for (const auto& [known, kind] : kNames) {
        if (name == known) {
            return kind;
        }
    }
    return Animated::kOther;
}

bool isRotation(Animated kind)
{
    return kind == Animated::kRotation || kind == Animated::kRotationX || kind == Animated::kRotationY;
}

// The properties whose values are single numbers.
bool isScalar(Animated kind)
{
    return isRotation(kind) || kind == Animated::kOpacity || kind == Animated::kVisible;
}

// The kind must be one of the three rotations: whatever is not kRotation or kRotationX is turned
// about Y.
TDActionInterval* rotationAction(Animated kind, float duration, float angle)
{
    if (kind == Animated::kRotation) {
        return TDBRotateTo::create(duration, angle);
    }
    if (kind == Animated::kRotationX) {
        return TDBRotateXTo::create(duration, angle);
    }
    return TDBRotateYTo::create(duration, angle);
}

// A delay before a channel keyframe: the time since the previous one, when there is any.
void addChannelDelay(TDArray* actions, TDBKeyframe* keyframe, float& lastTime)
{
    // Keyframes at 0.5, 0.5 and 2 seconds give a delay of 0.5, none, and 1.5. The channel builders
    // call this before they look at the keyframe's value, so a keyframe they then skip still takes
    // its time and the later ones stay in place. Keyframes must come in time order.
    const float delay = keyframe->getTime() - lastTime;
    if (delay > 0.0f) {
        actions->addObject(TDDelayTime::create(delay));
    }
    lastTime = keyframe->getTime();
}

// Nodes that are gone are left out, so the array can be shorter than the list and a node's
// position in it can differ from the order of adding.
TDArray* liveNodes(const std::vector<TDWeakRef>& nodes)
{
    TDArray* live = TDArray::create();
    for (const TDWeakRef& node : nodes) {
        if (TDObject* object = node.get()) {
            live->addObject(object);
        }
    }
    return live;
}

TDActionInterval* sequenceOf(TDArray* actions)
{
    // Null for an empty list, which tells the caller there is nothing to run.
    return actions->count() > 0 ? TDSequence::createWithArray(actions) : nullptr;
}

}  // namespace

TDBAnimationManager* TDBAnimationManager::create()
{
    TDBAnimationManager* manager = new TDBAnimationManager();
    if (!manager->init()) {
        manager->release();
        return nullptr;
    }
    manager->autorelease();
    return manager;
}

TDBAnimationManager::~TDBAnimationManager()
{
    // Dropping the entries gives back their references to properties and base values. The nodes
    // themselves are held weakly and are not released here.
    m_nodes.clear();
    safeRelease(m_pSequences);
    safeRelease(m_pDocumentOutletNames);
    safeRelease(m_pDocumentCallbackNames);
    safeRelease(m_pKeyframeCallbacks);
    safeRelease(m_pKeyframeCallFuncs);
    releaseCompletionTarget();
}

bool TDBAnimationManager::init()
{
    assignRetained(m_pSequences, TDArray::create());
    assignRetained(m_pDocumentOutletNames, TDArray::create());
    assignRetained(m_pDocumentCallbackNames, TDArray::create());
    assignRetained(m_pKeyframeCallbacks, TDArray::create());
    assignRetained(m_pKeyframeCallFuncs, TDDictionary::create());
    releaseCompletionTarget();
    m_completionCallback = nullptr;
    m_completionCallbackWithArgs = nullptr;
    m_completionArgument1.reset();
    m_completionArgument2.reset();
    m_bHasCompletionArguments = false;
    return true;
}

// ---- run time ----

void TDBAnimationManager::runAnimationsForSequenceNamed(const char* name)
{
    const int sequenceId = getSequenceId(name);
    if (sequenceId == -1) {
        logMessage("TDBAnimationManager: no sequence named '%s'", name != nullptr ? name : "(null)");
        return;
    }
    runAnimationsForSequenceId(sequenceId, 0.0f);
}

void TDBAnimationManager::runAnimationsForSequenceId(int sequenceId, float tweenDuration)
{
    TDBSequence* sequence = getSequence(sequenceId);
    if (sequence == nullptr) {
        logMessage("TDBAnimationManager: no sequence with id %d", sequenceId);
        return;
    }
    TDNode* root = getRootNode();
    if (root == nullptr) {
        logMessage("TDBAnimationManager: the document's root is gone; sequence '%s' not run",
                   sequence->getName().c_str());
        return;
    }
    // This also removes the completion call of a sequence still running, so an interrupted
    // sequence reports no completion and starts no chained one. Actions that others put on the
    // root stop as well.
    root->stopAllActions();

    // By index: what a node's actions set off must not leave a stale entry behind.
    for (size_t index = 0; index < m_nodes.size(); ++index) {
        TDNode* node = static_cast<TDNode*>(m_nodes[index].node.get());
        // The entry of a node that no longer exists stays in the list and is passed over.
        if (node == nullptr) {
            continue;
        }
        // Stopping its actions may let go of a node that has left the tree.
        node->retain();
        node->stopAllActions();
        // The stop may have led to moveAnimationsFromNode, which erases an entry. The index is
        // checked again before use, and the reference taken above is given back on this way out
        // too.
        if (index >= m_nodes.size()) {
            node->release();
            break;
        }
        // Taken after the stop, which may run anything; what follows adds no entry.
        const auto& properties = m_nodes[index].properties;
        const auto& baseValues = m_nodes[index].baseValues;
        for (const auto& [propertySequence, property] : properties) {
            if (propertySequence == sequenceId) {
                // The first frame comes before the chain, because the chain holds only the steps
                // after the first keyframe and starts from the value set here.
                setFirstFrame(node, property, tweenDuration);
                runPropertyAction(node, property, tweenDuration);
            }
        }
        // Properties this sequence leaves alone return to what the document stores.
        for (const auto& [name, value] : baseValues) {
            bool animated = false;
            // This index runs over the node's properties and hides the outer one. A property
            // without keyframes counts as animated too, since setFirstFrame has already given it
            // its base value.
            for (size_t index = 0; index < properties.size() && !animated; ++index) {
                animated = properties[index].first == sequenceId && properties[index].second->getName() == name;
            }
            if (!animated) {
                setAnimatedProperty(name, node, TDBKeyframeValue::of(value), tweenDuration);
            }
        }
        node->release();
    }

    // Added after the loop on purpose: the root can have an entry of its own, and the loop's
    // stopAllActions would then remove this call.
    root->runAction(TDSequence::createWithTwoActions(
        TDDelayTime::create(sequence->getDuration() + tweenDuration),
        TDCallFunc::create(this, callfunc_selector(TDBAnimationManager::sequenceCompleted))));
    if (sequence->getCallbackChannel() != nullptr) {
        // A channel without a usable keyframe or delay gives a null action and nothing is run for
        // it.
        if (TDActionInterval* action = actionForCallbackChannel(sequence->getCallbackChannel())) {
            root->runAction(action);
        }
    }
    if (sequence->getSoundChannel() != nullptr) {
        if (TDActionInterval* action = actionForSoundChannel(sequence->getSoundChannel())) {
            root->runAction(action);
        }
    }
    // sequenceCompleted reads the name and the chained id from here.
    m_pRunningSequence = sequence;
}

// A null or unknown name gives -1, the value that also stands for no chained sequence. Among
// sequences of one name the first added is found.
int TDBAnimationManager::getSequenceId(const char* name)
{
    if (name == nullptr) {
        return -1;
    }
    for (TDObject* object : *m_pSequences) {
        TDBSequence* sequence = static_cast<TDBSequence*>(object);
        if (sequence->getName() == name) {
            return sequence->getSequenceId();
        }
    }
    return -1;
}

TDBSequence* TDBAnimationManager::getSequence(int sequenceId)
{
    for (TDObject* object : *m_pSequences) {
        TDBSequence* sequence = static_cast<TDBSequence*>(object);
        if (sequence->getSequenceId() == sequenceId) {
            return sequence;
        }
    }
    return nullptr;
}

void TDBAnimationManager::setAnimationCompletedCallback(TDObject* target, SEL_CallFunc callback)
{
    // The root owns this manager: holding it too would keep both alive for ever.
    TDObject* retained = target != getRootNode() ? target : nullptr;
    // The new target is retained before the old one is released. Setting the same target again
    // could otherwise destroy it when this manager holds its last reference.
    if (retained != nullptr) {
        retained->retain();
    }
    releaseCompletionTarget();
    m_pRetainedCompletionTarget = retained;
    // Must follow releaseCompletionTarget, which clears the weak reference. For the root, this
    // weak reference is all the manager keeps.
    m_completionTarget = TDWeakRef(target);
    m_completionCallback = callback;
    m_completionArgument1.reset();
    m_completionArgument2.reset();
    // Cleared so that sequenceCompleted takes the branch without arguments, even if an earlier
    // call had set some.
    m_bHasCompletionArguments = false;
}

void TDBAnimationManager::setAnimationCompletedCallbackWithArgs(TDObject* target, SEL_CallFuncOO callback,
                                                                TDObject* argument1, TDObject* argument2)
{
    TDObject* retained = target != getRootNode() ? target : nullptr;
    if (retained != nullptr) {
        retained->retain();
    }
    releaseCompletionTarget();
    m_pRetainedCompletionTarget = retained;
    m_completionTarget = TDWeakRef(target);
    m_completionCallbackWithArgs = callback;
    // The arguments are held weakly: one that is destroyed before the sequence ends reaches the
    // callback as null. The caller must keep them alive if they are needed.
    m_completionArgument1 = TDWeakRef(argument1);
    m_completionArgument2 = TDWeakRef(argument2);
    m_bHasCompletionArguments = argument1 != nullptr || argument2 != nullptr;
}

void TDBAnimationManager::releaseCompletionTarget()
{
    // The callback pointers are left as they are; without a target sequenceCompleted calls
    // neither.
    safeRelease(m_pRetainedCompletionTarget);
    m_completionTarget.reset();
}

// The name is not looked at: the root and all nodes with entries stop, whatever sequence they
// play. The completion call runs on the root and stops with it, so no callback and no chained
// sequence follows.
void TDBAnimationManager::stopAllAnimations(const char* /*name*/)
{
    if (TDNode* root = getRootNode()) {
        root->stopAllActions();
    }
    // The size is read again on each turn because stopping a node's actions may change the list.
    for (size_t index = 0; index < m_nodes.size(); ++index) {
        if (TDNode* node = static_cast<TDNode*>(m_nodes[index].node.get())) {
            node->stopAllActions();
        }
    }
}

TDNode* TDBAnimationManager::getRootNode() const
{
    return static_cast<TDNode*>(m_rootNode.get());
}

TDSize TDBAnimationManager::getContainerSize(TDNode* node) const
{
    // A null node stands for the parent of a node that has none, such as a root not yet added
    // anywhere. Its positions are then worked out against the stored container size.
    return node != nullptr ? node->getContentSize() : m_rootContainerSize;
}

// ---- load time ----

void TDBAnimationManager::setRootNode(TDNode* rootNode)
{
    m_rootNode = TDWeakRef(rootNode);
}

void TDBAnimationManager::setOwner(TDObject* owner)
{
    m_owner = TDWeakRef(owner);
}

void TDBAnimationManager::addDocumentOutletName(const std::string& name)
{
    m_pDocumentOutletNames->addObject(TDString::create(name));
}

void TDBAnimationManager::addDocumentOutletNode(TDNode* node)
{
    m_documentOutletNodes.emplace_back(node);
}

TDArray* TDBAnimationManager::getDocumentOutletNodes() const
{
    return liveNodes(m_documentOutletNodes);
}

void TDBAnimationManager::addDocumentCallbackName(const std::string& name)
{
    m_pDocumentCallbackNames->addObject(TDString::create(name));
}

void TDBAnimationManager::addDocumentCallbackNode(TDNode* node)
{
    m_documentCallbackNodes.emplace_back(node);
}

TDArray* TDBAnimationManager::getDocumentCallbackNodes() const
{
    return liveNodes(m_documentCallbackNodes);
}

// Looks at the entry used last before it searches, as loading tends to ask for one node several
// times in a row. The cached index is checked for range and id, so an insertion or removal that
// shifts the entries only costs a search. The pointer is good until the list next changes.
TDBAnimationManager::NodeEntry* TDBAnimationManager::findEntry(unsigned int nodeId)
{
    if (m_nLastEntry < m_nodes.size() && m_nodes[m_nLastEntry].id == nodeId) {
        return &m_nodes[m_nLastEntry];
    }
    auto found = std::lower_bound(m_nodes.begin(), m_nodes.end(), nodeId,
                                  [](const NodeEntry& entry, unsigned int id) { return entry.id < id; });
    if (found == m_nodes.end() || found->id != nodeId) {
        return nullptr;
    }
    m_nLastEntry = static_cast<size_t>(found - m_nodes.begin());
    return &*found;
}

// Finds the node's entry or inserts an empty one where the ids stay in ascending order, which
// findEntry's binary search relies on. The reference is good until the next insertion or removal.
TDBAnimationManager::NodeEntry& TDBAnimationManager::entryFor(TDNode* node)
{
    const unsigned int nodeId = node->getID();
    NodeEntry* entry = findEntry(nodeId);
    if (entry == nullptr) {
        auto place = m_nodes.end();
        // A new highest id goes straight to the end. With entries 3, 7 and 9, node 12 is appended,
        // while node 8 is searched for and goes in before 9, at index 2.
        if (!m_nodes.empty() && m_nodes.back().id > nodeId) {
            place = std::lower_bound(m_nodes.begin(), m_nodes.end(), nodeId,
                                     [](const NodeEntry& existing, unsigned int id) { return existing.id < id; });
        }
        // Worked out before the insertion, which makes the iterator invalid.
        m_nLastEntry = static_cast<size_t>(place - m_nodes.begin());
        entry = &*m_nodes.emplace(place, nodeId);
    }
    // Object ids are never reused, so an entry that has its node keeps it.
    if (entry->node.get() != node) {
        entry->node = TDWeakRef(node);
    }
    return *entry;
}

// Inserting and erasing in the list shift entries by assignment. Swapping hands this entry's old
// references to the other one, whose destructor releases them; overwriting the pointers would leak
// them.
TDBAnimationManager::NodeEntry& TDBAnimationManager::NodeEntry::operator=(NodeEntry&& other) noexcept
{
    std::swap(id, other.id);
    std::swap(node, other.node);
    std::swap(properties, other.properties);
    std::swap(baseValues, other.baseValues);
    return *this;
}

TDBAnimationManager::NodeEntry::~NodeEntry()
{
    // Gives back the one reference per item that addNode and setBaseValue took.
    for (auto& property : properties) {
        property.second->release();
    }
    for (auto& baseValue : baseValues) {
        baseValue.second->release();
    }
    properties.clear();
    baseValues.clear();
}

// A node keeps one property for each pair of sequence id and property name; adding another for the
// same pair replaces the first. A null node or property is ignored.
void TDBAnimationManager::addNode(TDNode* node, int sequenceId, TDBSequenceProperty* property)
{
    if (node == nullptr || property == nullptr) {
        return;
    }
    NodeEntry& entry = entryFor(node);
    // Retained before the old one is released, since both may be the same object. If it is new,
    // the entry keeps this reference.
    property->retain();
    for (auto& [existingSequence, existing] : entry.properties) {
        if (existingSequence == sequenceId && existing->getName() == property->getName()) {
            existing->release();
            existing = property;
            return;
        }
    }
    // A node has a few timelines of a few properties each: room for them at once.
    if (entry.properties.empty()) {
        entry.properties.reserve(2 * kUsualCount);
    }
    entry.properties.emplace_back(sequenceId, property);
}

// A base value belongs to the node and the property name, not to a sequence, so all sequences
// return to the same one. A second value for a name replaces the first.
void TDBAnimationManager::setBaseValue(TDObject* value, TDNode* node, const char* propertyName)
{
    if (node == nullptr || value == nullptr || propertyName == nullptr) {
        return;
    }
    NodeEntry& entry = entryFor(node);
    // As in addNode, the retain comes first in case the same object is set again.
    value->retain();
    const std::string_view name(propertyName);
    for (auto& baseValue : entry.baseValues) {
        if (baseValue.first == name) {
            baseValue.second->release();
            baseValue.second = value;
            return;
        }
    }
    if (entry.baseValues.empty()) {
        entry.baseValues.reserve(kUsualCount);
    }
    entry.baseValues.emplace_back(propertyName, value);
}

// The result is borrowed from the entry: retain it to keep it past a replacement or the entry's
// end. Unlike entryFor, this adds no entry for an unknown node.
TDObject* TDBAnimationManager::getBaseValue(TDNode* node, const char* propertyName)
{
    if (node == nullptr || propertyName == nullptr) {
        return nullptr;
    }
    const NodeEntry* found = findEntry(node->getID());
    if (found == nullptr) {
        return nullptr;
    }
    const std::string_view name(propertyName);
    for (const auto& baseValue : found->baseValues) {
        if (baseValue.first == name) {
            return baseValue.second;
        }
    }
    return nullptr;
}

// Hands over the stored timelines and base values and removes the old entry. Actions already
// running on the first node stay there.
void TDBAnimationManager::moveAnimationsFromNode(TDNode* fromNode, TDNode* toNode)
{
    if (fromNode == nullptr || toNode == nullptr || fromNode == toNode) {
        return;
    }
    NodeEntry* found = findEntry(fromNode->getID());
    if (found == nullptr) {
        return;
    }
    NodeEntry moved = std::move(*found);
    // Erased before entryFor is called: that may insert, after which the found pointer would no
    // longer point at the right entry. The contents are already out, in the local entry.
    m_nodes.erase(m_nodes.begin() + (found - m_nodes.data()));
    // What the target held goes with `moved`.
    NodeEntry& target = entryFor(toNode);
    std::swap(target.properties, moved.properties);
    std::swap(target.baseValues, moved.baseValues);
}

// ---- building actions ----

void TDBAnimationManager::setFirstFrame(TDNode* node, TDBSequenceProperty* property, float tweenDuration)
{
    // The first keyframe's value shows from the very start, even when its time is later: with a
    // first keyframe at 1 second, the node holds that value through the first second.
    if (property->getKeyframeCount() > 0) {
        setAnimatedProperty(property->getName(), node, property->getKeyframeData()[0].value, tweenDuration);
        return;
    }
    TDObject* baseValue = getBaseValue(node, property->getName().c_str());
    if (baseValue == nullptr) {
        logMessage("TDBAnimationManager: no base value for '%s'", property->getName().c_str());
        return;
    }
    setAnimatedProperty(property->getName(), node, TDBKeyframeValue::of(baseValue), tweenDuration);
}

// Turns the keyframes into one chain of a delay and a step per pair of neighbours. Keyframes at
// 0.5, 1 and 2 seconds with a tween of 0.2 give a delay of 0.7 and steps of 0.5 and 1, so the
// chain ends at 2.2.
void TDBAnimationManager::runPropertyAction(TDNode* node, TDBSequenceProperty* property, float tweenDuration)
{
    const TDBKeyframeData* keyframes = property->getKeyframeData();
    const size_t count = property->getKeyframeCount();
    // A single keyframe has no step to take, and setFirstFrame has already applied its value.
    if (count < 2) {
        return;
    }
    // The actions in a sequence, chained as they come: the delay, then one a keyframe step.
    TDFiniteTimeAction* chain = nullptr;
    int parts = 0;
    const auto append = [&chain, &parts](TDFiniteTimeAction* action) {
        // Each new action wraps the chain so far, so three parts a, b, c become ((a, b), c), which
        // plays them in order.
        chain = chain == nullptr ? action : TDSequence::createWithTwoActions(chain, action);
        ++parts;
    };
    const float delay = keyframes[0].time + tweenDuration;
    if (delay > 0.0f) {
        append(TDDelayTime::create(delay));
    }
    for (size_t index = 0; index + 1 < count; ++index) {
        const TDBKeyframeData& from = keyframes[index];
        const TDBKeyframeData& to = keyframes[index + 1];
        if (TDActionInterval* action = actionForKeyframes(to.time - from.time, to.value, property->getName(), node)) {
            // A step is eased by the keyframe it leaves, not the one it reaches, so the last
            // keyframe's easing has no effect.
            append(easeAction(action, from.easingType, from.easingOpt));
        }
    }
    // This happens, for example, with two keyframes, the first at 0, and no tween: there is no
    // delay and just one step.
    if (parts == 1) {
        // A sequence of one, as a sequence made from a list of one is.
        chain = TDSequence::createWithTwoActions(chain, ExtraAction::create());
    }
    if (chain != nullptr) {
        node->runAction(static_cast<TDAction*>(chain));
    }
}

// Keyframes store just x and y; how to read them, as points or otherwise, is stored as the type in
// the node's base value. Without one the position cannot be worked out and the result is false,
// with the position left untouched.
bool TDBAnimationManager::absolutePosition(TDNode* node, const TDBKeyframeValue& value, const std::string& propertyName,
                                           TDPoint& position)
{
    float x = 0;
    float y = 0;
    if (!pairOf(value, x, y)) {
        logWrongShape(propertyName);
        return false;
    }
    int type = 0;
    if (!storedTypeOf(getBaseValue(node, propertyName.c_str()), type)) {
        logMessage("TDBAnimationManager: no base value for '%s'", propertyName.c_str());
        return false;
    }
    // The container's size is read now, when the action is built. A parent resized later does not
    // change the target of an action already made.
    position = convertLayoutPosition(TDPoint(x, y), type, getContainerSize(node->getParent()));
    return true;
}

// Gives the final scale factors an action needs. When a scale is set at once, setAnimatedProperty
// passes the stored type to setLayoutScale instead.
bool TDBAnimationManager::layoutScale(TDNode* node, const TDBKeyframeValue& value, const std::string& propertyName,
                                      float& scaleX, float& scaleY)
{
    if (!pairOf(value, scaleX, scaleY)) {
        logWrongShape(propertyName);
        return false;
    }
    int type = 0;
    if (!storedTypeOf(getBaseValue(node, propertyName.c_str()), type)) {
        logMessage("TDBAnimationManager: no base value for '%s'", propertyName.c_str());
        return false;
    }
    // With a resolution scale of 2, a stored 0.5 becomes 1. For the other types the stored numbers
    // are used as they are.
    if (type == kScaleMultiplyResolution) {
        scaleX *= TDBReader::getResolutionScale();
        scaleY *= TDBReader::getResolutionScale();
    }
    return true;
}

// Makes the action that brings the property to the value within the duration. Only the end value
// goes in, so the node must already hold the starting one. A value of the wrong shape, a missing
// base value or an unknown property is logged and gives null, which callers must check.
TDActionInterval* TDBAnimationManager::actionForKeyframes(float duration, const TDBKeyframeValue& value,
                                                          const std::string& propertyName, TDNode* node)
{
    const Animated kind = animatedKindOf(propertyName);
    // One check for all single-number properties, so the cases below can read the number directly.
    if (isScalar(kind) && value.shape != TDBValueShape::kNumber) {
        logWrongShape(propertyName);
        return nullptr;
    }
    switch (kind) {
        case Animated::kRotation:
        case Animated::kRotationX:
        case Animated::kRotationY:
            return rotationAction(kind, duration, value.floatValue());
        case Animated::kOpacity:
            return TDFadeTo::create(duration, value.byteValue());
        case Animated::kColor:
            if (value.shape != TDBValueShape::kColor) {
                logWrongShape(propertyName);
                return nullptr;
            }
            return TDTintTo::create(duration, value.color.r, value.color.g, value.color.b);
        case Animated::kVisible: {
            TDFiniteTimeAction* change = value.boolValue() ? static_cast<TDFiniteTimeAction*>(TDShow::create())
                                                           : static_cast<TDFiniteTimeAction*>(TDHide::create());
            // Visibility cannot be blended: it waits the whole step and then switches. Between
            // keyframes at 1 and 1.5 seconds the node keeps its state for 0.5 and changes at 1.5.
            return TDSequence::createWithTwoActions(TDDelayTime::create(duration), change);
        }
        case Animated::kDisplayFrame: {
            // A frame that could not be loaded keeps its place in time and shows nothing.
            TDSpriteFrame* frame =
                value.shape == TDBValueShape::kObject ? dynamic_cast<TDSpriteFrame*>(value.object) : nullptr;
            // An empty value is accepted in silence, while a value of another shape or class is
            // logged. Both still produce the timed step.
            if (frame == nullptr && value.shape != TDBValueShape::kNone) {
                logWrongShape(propertyName);
            }
            return TDSequence::createWithTwoActions(TDDelayTime::create(duration), TDBSetSpriteFrame::create(frame));
        }
        case Animated::kPosition: {
            TDPoint position;
            return absolutePosition(node, value, propertyName, position) ? TDMoveTo::create(duration, position)
                                                                         : nullptr;
        }
        case Animated::kScale: {
            float scaleX = 1;
            float scaleY = 1;
            return layoutScale(node, value, propertyName, scaleX, scaleY) ? TDScaleTo::create(duration, scaleX, scaleY)
                                                                          : nullptr;
        }
        case Animated::kSkew: {
            float skewX = 0;
            float skewY = 0;
            if (!pairOf(value, skewX, skewY)) {
                logWrongShape(propertyName);
                return nullptr;
            }
            // Skew is applied as stored, so unlike position and scale it needs no base value.
            return TDSkewTo::create(duration, skewX, skewY);
        }
        case Animated::kOther:
            break;
    }
    logMessage("TDBReader: Failed to create animation for property: %s", propertyName.c_str());
    return nullptr;
}

// Wraps a step in the ease its keyframe asks for. The option goes to the plain and elastic forms;
// bounce, back and instant take none. Whatever happens, the caller gets an action it can run,
// never null for a non-null input.
TDActionInterval* TDBAnimationManager::easeAction(TDActionInterval* action, int easingType, float easingOption)
{
    // The delayed forms ("visible", "displayFrame") change at one moment: easing means nothing there.
    if (easingType == kEasingLinear || dynamic_cast<TDSequence*>(action) != nullptr) {
        return action;
    }
    TDActionInterval* eased = nullptr;
    switch (easingType) {
        case kEasingInstant:
            eased = TDBEaseInstant::create(action);
            break;
        case kEasingLinear:
            return action;
        case kEasingIn:
            eased = TDEaseIn::create(action, easingOption);
            break;
        case kEasingOut:
            eased = TDEaseOut::create(action, easingOption);
            break;
        case kEasingInOut:
            eased = TDEaseInOut::create(action, easingOption);
            break;
        case kEasingElasticIn:
            eased = TDEaseElasticIn::create(action, easingOption);
            break;
        case kEasingElasticOut:
            eased = TDEaseElasticOut::create(action, easingOption);
            break;
        case kEasingElasticInOut:
            eased = TDEaseElasticInOut::create(action, easingOption);
            break;
        case kEasingBounceIn:
            eased = TDEaseBounceIn::create(action);
            break;
        case kEasingBounceOut:
            eased = TDEaseBounceOut::create(action);
            break;
        case kEasingBounceInOut:
            eased = TDEaseBounceInOut::create(action);
            break;
        case kEasingBackIn:
            eased = TDEaseBackIn::create(action);
            break;
        case kEasingBackOut:
            eased = TDEaseBackOut::create(action);
            break;
        case kEasingBackInOut:
            eased = TDEaseBackInOut::create(action);
            break;
        default:
            // An unknown type leaves the step linear, so the chain keeps its length and the later
            // keyframes their times.
            logMessage("TDBReader: Unkown easing type %d", easingType);
            return action;
    }
    // If the ease could not be made, the plain action is used rather than losing the step.
    return eased != nullptr ? eased : action;
}

// Brings one property to a value, at once or over the tween duration. It serves both the first
// frame of an animated property and the return of an untouched one to its base value.
void TDBAnimationManager::setAnimatedProperty(const std::string& propertyName, TDNode* node,
                                              const TDBKeyframeValue& value, float tweenDuration)
{
    // An empty value leaves the property as it is, with no log line.
    if (value.shape == TDBValueShape::kNone) {
        return;
    }
    // The tween starts from what the node shows now. Visibility and display frame have nothing
    // between two values, so they change when the tween ends.
    if (tweenDuration > 0.0f) {
        if (TDActionInterval* action = actionForKeyframes(tweenDuration, value, propertyName, node)) {
            node->runAction(action);
        }
        return;
    }
    const Animated kind = animatedKindOf(propertyName);
    // The same check as in actionForKeyframes, needed again because the direct setters below do
    // not go through it.
    if (isScalar(kind) && value.shape != TDBValueShape::kNumber) {
        logWrongShape(propertyName);
        return;
    }
    switch (kind) {
        case Animated::kPosition: {
            TDPoint position;
            if (absolutePosition(node, value, propertyName, position)) {
                node->setPosition(position);
            }
            return;
        }
        case Animated::kScale: {
            float scaleX = 1;
            float scaleY = 1;
            int type = 0;
            if (!pairOf(value, scaleX, scaleY)) {
                logWrongShape(propertyName);
            } else if (!storedTypeOf(getBaseValue(node, "scale"), type)) {
                logMessage("TDBAnimationManager: no base value for '%s'", propertyName.c_str());
            } else {
                // The raw numbers go in with their type; scaling them by layoutScale first would
                // leave the type to be applied a second time.
                setLayoutScale(node, scaleX, scaleY, type);
            }
            return;
        }
        case Animated::kSkew: {
            float skewX = 0;
            float skewY = 0;
            if (pairOf(value, skewX, skewY)) {
                node->setSkewX(skewX);
                node->setSkewY(skewY);
            } else {
                logWrongShape(propertyName);
            }
            return;
        }
        case Animated::kRotation:
            node->setRotation(value.floatValue());
            return;
        case Animated::kRotationX:
            node->setRotationX(value.floatValue());
            return;
        case Animated::kRotationY:
            node->setRotationY(value.floatValue());
            return;
        case Animated::kOpacity:
            // A node without colour and opacity is passed over without a log line.
            if (TDRGBAProtocol* rgba = dynamic_cast<TDRGBAProtocol*>(node)) {
                rgba->setOpacity(value.byteValue());
            }
            return;
        case Animated::kVisible:
            node->setVisible(value.boolValue());
            return;
        case Animated::kDisplayFrame: {
            TDSpriteFrame* frame =
                value.shape == TDBValueShape::kObject ? dynamic_cast<TDSpriteFrame*>(value.object) : nullptr;
            if (frame != nullptr) {
                showDisplayFrame(node, frame);
            } else {
                logWrongShape(propertyName);
            }
            return;
        }
        case Animated::kColor:
            // The shape is tested before the node, so a bad value is logged even on a node that
            // could not take a colour.
            if (value.shape != TDBValueShape::kColor) {
                logWrongShape(propertyName);
            } else if (TDRGBAProtocol* rgba = dynamic_cast<TDRGBAProtocol*>(node)) {
                rgba->setColor(value.color);
            }
            return;
        case Animated::kOther:
            break;
    }
    logMessage("unsupported property name is %s", propertyName.c_str());
}

// Chains the timed calls of a callback channel. Each keyframe's value is an array of a selector
// name and a target type written as text. A keyframe that cannot be resolved adds no call, but its
// delay is already in the chain, so the others keep their times.
TDActionInterval* TDBAnimationManager::actionForCallbackChannel(TDBSequenceProperty* channel)
{
    TDArray* actions = TDArray::create();
    float lastTime = 0.0f;
    for (TDObject* object : *channel->getKeyframes()) {
        TDBKeyframe* keyframe = static_cast<TDBKeyframe*>(object);
        addChannelDelay(actions, keyframe, lastTime);
        TDArray* value = dynamic_cast<TDArray*>(keyframe->getValue());
        TDString* selectorName = dynamic_cast<TDString*>(elementOf(value, 0));
        TDString* targetTypeText = dynamic_cast<TDString*>(elementOf(value, 1));
        if (selectorName == nullptr || targetTypeText == nullptr) {
            continue;
        }
        const int targetType = targetTypeText->intValue();
        if (m_bJSControlled) {
            // The key joins type and name, so type 1 with the name onEnd is looked up as 1:onEnd.
            // A key with no registered call is skipped.
            TDString* identifier = TDString::createWithFormat("%d:%s", targetType, selectorName->getCString());
            TDCallFunc* call = dynamic_cast<TDCallFunc*>(m_pKeyframeCallFuncs->objectForKey(identifier->getString()));
            if (call != nullptr) {
                // The registered call stays in the dictionary for later runs, so the chain gets a
                // copy of its own. The array holds the copy, and the reference from copy() is
                // released.
                TDObject* copy = call->copy();
                actions->addObject(copy);
                copy->release();
            }
            continue;
        }
        // Other target types, and a root or owner that is gone, give null, which then fails the
        // resolver cast and skips the keyframe.
        TDObject* target = targetType == kTargetDocumentRoot ? getRootNode()
                           : targetType == kTargetOwner      ? getOwner()
                                                             : nullptr;
        TDBSelectorResolver* resolver = dynamic_cast<TDBSelectorResolver*>(target);
        if (resolver == nullptr || selectorName->length() == 0) {
            continue;
        }
        // The target may not know the name; a null selector adds no call.
        if (SEL_CallFuncN selector = resolver->resolveCallFuncSelector(target, selectorName->getCString())) {
            actions->addObject(TDCallFuncN::create(target, selector));
        }
    }
    return sequenceOf(actions);
}

// Chains the sounds of a channel in the same way. Each value is an array of four texts: file,
// pitch, pan and gain. If one is missing or of another class, the sound is left out and its time
// kept.
TDActionInterval* TDBAnimationManager::actionForSoundChannel(TDBSequenceProperty* channel)
{
    TDArray* actions = TDArray::create();
    float lastTime = 0.0f;
    for (TDObject* object : *channel->getKeyframes()) {
        TDBKeyframe* keyframe = static_cast<TDBKeyframe*>(object);
        addChannelDelay(actions, keyframe, lastTime);
        TDArray* value = dynamic_cast<TDArray*>(keyframe->getValue());
        TDString* file = dynamic_cast<TDString*>(elementOf(value, 0));
        TDString* pitch = dynamic_cast<TDString*>(elementOf(value, 1));
        TDString* pan = dynamic_cast<TDString*>(elementOf(value, 2));
        TDString* gain = dynamic_cast<TDString*>(elementOf(value, 3));
        if (file == nullptr || pitch == nullptr || pan == nullptr || gain == nullptr) {
            continue;
        }
        actions->addObject(
            TDBSoundEffect::create(file->getString(), pitch->floatValue(), pan->floatValue(), gain->floatValue()));
    }
    return sequenceOf(actions);
}

// Runs from the action on the root when the sequence's time is up: records the name, calls the
// completion target, then starts the chained sequence if the root is still in place. Without a
// running sequence it does nothing.
void TDBAnimationManager::sequenceCompleted()
{
    // The callback may remove the screen that owns this manager.
    retain();
    if (m_pRunningSequence != nullptr) {
        // Name and chained id are copied first, because the callback may start another sequence
        // and so replace the running one.
        const std::string name = m_pRunningSequence->getName();
        const int chainedId = m_pRunningSequence->getChainedSequenceId();
        // Cleared before the callback, not after: a sequence started in there sets this pointer
        // itself, and clearing it later would lose that sequence's own completion.
        m_pRunningSequence = nullptr;
        if (m_lastCompletedSequenceName != name) {
            m_lastCompletedSequenceName = name;
        }
        TDNode* root = getRootNode();
        // Remembered so that a root that was already off the scene is not taken for one that left
        // during the callback.
        const bool wasRunning = root != nullptr && root->isRunning();
        if (TDObject* target = m_completionTarget.get()) {
            // The callback may set a new completion target, which releases this one. The extra
            // reference keeps it alive until its method returns.
            target->retain();
            if (m_bHasCompletionArguments) {
                if (m_completionCallbackWithArgs != nullptr) {
                    (target->*m_completionCallbackWithArgs)(m_completionArgument1.get(), m_completionArgument2.get());
                }
            } else if (m_completionCallback != nullptr) {
                (target->*m_completionCallback)();
            }
            target->release();
        }
        // A screen that left the scene in its callback plays nothing more: actions started
        // on it now would hold it until they end, and off the scene they never do.
        root = getRootNode();
        // The root is fetched again because the callback may have destroyed it. A root running
        // before and not after has left; one that was not running before and still exists may go
        // on to the chained sequence.
        const bool left = root == nullptr || (wasRunning && !root->isRunning());
        if (chainedId != -1 && !left) {
            runAnimationsForSequenceId(chainedId, 0.0f);
        }
    }
    // This may be the last reference, so no member may be touched after it.
    release();
}

}  // namespace tide::extension
