#include "engine/layouts/TDBAnimationManager.h"

#include <utility>
#include <vector>

#include "engine/base/TDLog.h"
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

TDObject* elementOf(TDArray* array, unsigned int index)
{
    return array != nullptr && index < array->count() ? array->objectAtIndex(index) : nullptr;
}

// The x and y of a stored pair ([x, y] keyframes, [x, y, type] base values).
bool pairOf(TDObject* value, float& x, float& y)
{
    if (const auto* pair = dynamic_cast<TDBPairValue*>(value)) {
        x = pair->getX();
        y = pair->getY();
        return true;
    }
    TDArray* array = dynamic_cast<TDArray*>(value);
    TDBValue* first = dynamic_cast<TDBValue*>(elementOf(array, 0));
    TDBValue* second = dynamic_cast<TDBValue*>(elementOf(array, 1));
    if (first == nullptr || second == nullptr) {
        return false;
    }
    x = first->getFloatValue();
    y = second->getFloatValue();
    return true;
}

// The position or scale type of a base value [x, y, type].
bool storedTypeOf(TDObject* baseValue, int& type)
{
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

bool isRotation(const std::string& name)
{
    return name == "rotation" || name == "rotationX" || name == "rotationY";
}

TDActionInterval* rotationAction(const std::string& name, float duration, float angle)
{
    if (name == "rotation") {
        return TDBRotateTo::create(duration, angle);
    }
    if (name == "rotationX") {
        return TDBRotateXTo::create(duration, angle);
    }
    return TDBRotateYTo::create(duration, angle);
}

// A delay before a channel keyframe: the time since the previous one, when there is any.
void addChannelDelay(TDArray* actions, TDBKeyframe* keyframe, float& lastTime)
{
    const float delay = keyframe->getTime() - lastTime;
    if (delay > 0.0f) {
        actions->addObject(TDDelayTime::create(delay));
    }
    lastTime = keyframe->getTime();
}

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
    m_nodes.clear();
    m_pLastEntry = nullptr;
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
    root->stopAllActions();

    std::vector<std::pair<TDWeakRef, NodeEntry*>> nodes;
    for (auto& entry : m_nodes) {
        nodes.emplace_back(entry.second.node, &entry.second);
    }
    for (auto& [reference, entry] : nodes) {
        TDNode* node = static_cast<TDNode*>(reference.get());
        if (node == nullptr) {
            continue;
        }
        // Stopping its actions may let go of a node that has left the tree.
        node->retain();
        node->stopAllActions();
        const std::vector<TDBSequenceProperty*>* properties = nullptr;
        for (const auto& sequenceProperties : entry->sequences) {
            if (sequenceProperties.first == sequenceId) {
                properties = &sequenceProperties.second;
            }
        }
        if (properties != nullptr) {
            for (TDBSequenceProperty* property : *properties) {
                setFirstFrame(node, property, tweenDuration);
                runPropertyAction(node, property, tweenDuration);
            }
        }
        // Properties this sequence leaves alone return to what the document stores.
        for (const auto& [name, value] : entry->baseValues) {
            bool animated = false;
            for (size_t index = 0; properties != nullptr && index < properties->size() && !animated; ++index) {
                animated = (*properties)[index]->getName() == name;
            }
            if (!animated) {
                setAnimatedProperty(name, node, value, tweenDuration);
            }
        }
        node->release();
    }

    root->runAction(TDSequence::createWithTwoActions(
        TDDelayTime::create(sequence->getDuration() + tweenDuration),
        TDCallFunc::create(this, callfunc_selector(TDBAnimationManager::sequenceCompleted))));
    if (sequence->getCallbackChannel() != nullptr) {
        if (TDActionInterval* action = actionForCallbackChannel(sequence->getCallbackChannel())) {
            root->runAction(action);
        }
    }
    if (sequence->getSoundChannel() != nullptr) {
        if (TDActionInterval* action = actionForSoundChannel(sequence->getSoundChannel())) {
            root->runAction(action);
        }
    }
    m_pRunningSequence = sequence;
}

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
    if (retained != nullptr) {
        retained->retain();
    }
    releaseCompletionTarget();
    m_pRetainedCompletionTarget = retained;
    m_completionTarget = TDWeakRef(target);
    m_completionCallback = callback;
    m_completionArgument1.reset();
    m_completionArgument2.reset();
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
    m_completionArgument1 = TDWeakRef(argument1);
    m_completionArgument2 = TDWeakRef(argument2);
    m_bHasCompletionArguments = argument1 != nullptr || argument2 != nullptr;
}

void TDBAnimationManager::releaseCompletionTarget()
{
    safeRelease(m_pRetainedCompletionTarget);
    m_completionTarget.reset();
}

void TDBAnimationManager::stopAllAnimations(const char* /*name*/)
{
    if (TDNode* root = getRootNode()) {
        root->stopAllActions();
    }
    for (auto& entry : m_nodes) {
        if (TDNode* node = static_cast<TDNode*>(entry.second.node.get())) {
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

TDBAnimationManager::NodeEntry& TDBAnimationManager::entryFor(TDNode* node)
{
    // The reader hands over a node's timelines and base values one after another.
    if (m_pLastEntry != nullptr && m_nLastEntryId == node->getID()) {
        return *m_pLastEntry;
    }
    // Object ids are never reused, so an entry that has its node keeps it.
    NodeEntry& entry = m_nodes[node->getID()];
    if (entry.node.get() != node) {
        entry.node = TDWeakRef(node);
    }
    m_nLastEntryId = node->getID();
    m_pLastEntry = &entry;
    return entry;
}

TDBAnimationManager::NodeEntry::~NodeEntry()
{
    for (auto& sequence : sequences) {
        for (TDBSequenceProperty* property : sequence.second) {
            property->release();
        }
    }
    for (auto& baseValue : baseValues) {
        baseValue.second->release();
    }
    sequences.clear();
    baseValues.clear();
}

void TDBAnimationManager::addNode(TDNode* node, int sequenceId, TDBSequenceProperty* property)
{
    if (node == nullptr || property == nullptr) {
        return;
    }
    NodeEntry& entry = entryFor(node);
    std::vector<TDBSequenceProperty*>* properties = nullptr;
    for (auto& sequence : entry.sequences) {
        if (sequence.first == sequenceId) {
            properties = &sequence.second;
        }
    }
    if (properties == nullptr) {
        // A node has a few timelines of a few properties each: room for them at once.
        if (entry.sequences.empty()) {
            entry.sequences.reserve(kUsualCount);
        }
        entry.sequences.emplace_back(sequenceId, std::vector<TDBSequenceProperty*>());
        properties = &entry.sequences.back().second;
        properties->reserve(kUsualCount);
    }
    property->retain();
    for (TDBSequenceProperty*& existing : *properties) {
        if (existing->getName() == property->getName()) {
            existing->release();
            existing = property;
            return;
        }
    }
    properties->push_back(property);
}

void TDBAnimationManager::setBaseValue(TDObject* value, TDNode* node, const char* propertyName)
{
    if (node == nullptr || value == nullptr || propertyName == nullptr) {
        return;
    }
    NodeEntry& entry = entryFor(node);
    value->retain();
    for (auto& baseValue : entry.baseValues) {
        if (baseValue.first == propertyName) {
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

TDObject* TDBAnimationManager::getBaseValue(TDNode* node, const char* propertyName)
{
    if (node == nullptr || propertyName == nullptr) {
        return nullptr;
    }
    auto found = m_nodes.find(node->getID());
    if (found == m_nodes.end()) {
        return nullptr;
    }
    for (const auto& baseValue : found->second.baseValues) {
        if (baseValue.first == propertyName) {
            return baseValue.second;
        }
    }
    return nullptr;
}

void TDBAnimationManager::moveAnimationsFromNode(TDNode* fromNode, TDNode* toNode)
{
    if (fromNode == nullptr || toNode == nullptr || fromNode == toNode) {
        return;
    }
    auto found = m_nodes.find(fromNode->getID());
    if (found == m_nodes.end()) {
        return;
    }
    NodeEntry moved = std::move(found->second);
    m_nodes.erase(found);
    m_pLastEntry = nullptr;
    // What the target held goes with `moved`.
    NodeEntry& target = entryFor(toNode);
    std::swap(target.sequences, moved.sequences);
    std::swap(target.baseValues, moved.baseValues);
}

// ---- building actions ----

void TDBAnimationManager::setFirstFrame(TDNode* node, TDBSequenceProperty* property, float tweenDuration)
{
    TDArray* keyframes = property->getKeyframes();
    if (keyframes->count() > 0) {
        TDBKeyframe* first = static_cast<TDBKeyframe*>(keyframes->objectAtIndex(0));
        setAnimatedProperty(property->getName(), node, first->getValue(), tweenDuration);
        return;
    }
    TDObject* baseValue = getBaseValue(node, property->getName().c_str());
    if (baseValue == nullptr) {
        logMessage("TDBAnimationManager: no base value for '%s'", property->getName().c_str());
        return;
    }
    setAnimatedProperty(property->getName(), node, baseValue, tweenDuration);
}

void TDBAnimationManager::runPropertyAction(TDNode* node, TDBSequenceProperty* property, float tweenDuration)
{
    TDArray* keyframes = property->getKeyframes();
    if (keyframes->count() < 2) {
        return;
    }
    TDArray* actions = TDArray::create();
    TDBKeyframe* first = static_cast<TDBKeyframe*>(keyframes->objectAtIndex(0));
    const float delay = first->getTime() + tweenDuration;
    if (delay > 0.0f) {
        actions->addObject(TDDelayTime::create(delay));
    }
    for (unsigned int index = 0; index + 1 < keyframes->count(); ++index) {
        TDBKeyframe* from = static_cast<TDBKeyframe*>(keyframes->objectAtIndex(index));
        TDBKeyframe* to = static_cast<TDBKeyframe*>(keyframes->objectAtIndex(index + 1));
        if (TDActionInterval* action = actionForKeyframes(from, to, property->getName(), node)) {
            actions->addObject(easeAction(action, from->getEasingType(), from->getEasingOpt()));
        }
    }
    if (TDActionInterval* sequence = sequenceOf(actions)) {
        node->runAction(sequence);
    }
}

bool TDBAnimationManager::absolutePosition(TDNode* node, TDObject* value, const std::string& propertyName,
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
    position = convertLayoutPosition(TDPoint(x, y), type, getContainerSize(node->getParent()));
    return true;
}

bool TDBAnimationManager::layoutScale(TDNode* node, TDObject* value, const std::string& propertyName, float& scaleX,
                                      float& scaleY)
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
    if (type == kScaleMultiplyResolution) {
        scaleX *= TDBReader::getResolutionScale();
        scaleY *= TDBReader::getResolutionScale();
    }
    return true;
}

TDActionInterval* TDBAnimationManager::actionForKeyframes(TDBKeyframe* from, TDBKeyframe* to,
                                                          const std::string& propertyName, TDNode* node)
{
    const float duration = to->getTime() - (from != nullptr ? from->getTime() : 0.0f);
    TDObject* value = to->getValue();
    TDBValue* scalar = dynamic_cast<TDBValue*>(value);
    if (isRotation(propertyName) || propertyName == "opacity" || propertyName == "visible") {
        if (scalar == nullptr) {
            logWrongShape(propertyName);
            return nullptr;
        }
    }
    if (isRotation(propertyName)) {
        return rotationAction(propertyName, duration, scalar->getFloatValue());
    }
    if (propertyName == "opacity") {
        return TDFadeTo::create(duration, scalar->getByteValue());
    }
    if (propertyName == "color") {
        tdColor3BWapper* color = dynamic_cast<tdColor3BWapper*>(value);
        if (color == nullptr) {
            logWrongShape(propertyName);
            return nullptr;
        }
        return TDTintTo::create(duration, color->getColor().r, color->getColor().g, color->getColor().b);
    }
    if (propertyName == "visible") {
        TDFiniteTimeAction* change = scalar->getBoolValue() ? static_cast<TDFiniteTimeAction*>(TDShow::create())
                                                            : static_cast<TDFiniteTimeAction*>(TDHide::create());
        return TDSequence::createWithTwoActions(TDDelayTime::create(duration), change);
    }
    if (propertyName == "displayFrame") {
        // A frame that could not be loaded keeps its place in time and shows nothing.
        TDSpriteFrame* frame = dynamic_cast<TDSpriteFrame*>(value);
        if (frame == nullptr && value != nullptr) {
            logWrongShape(propertyName);
        }
        return TDSequence::createWithTwoActions(TDDelayTime::create(duration), TDBSetSpriteFrame::create(frame));
    }
    if (propertyName == "position") {
        TDPoint position;
        return absolutePosition(node, value, propertyName, position) ? TDMoveTo::create(duration, position) : nullptr;
    }
    if (propertyName == "scale") {
        float scaleX = 1;
        float scaleY = 1;
        return layoutScale(node, value, propertyName, scaleX, scaleY) ? TDScaleTo::create(duration, scaleX, scaleY)
                                                                      : nullptr;
    }
    if (propertyName == "skew") {
        float skewX = 0;
        float skewY = 0;
        if (!pairOf(value, skewX, skewY)) {
            logWrongShape(propertyName);
            return nullptr;
        }
        return TDSkewTo::create(duration, skewX, skewY);
    }
    logMessage("TDBReader: Failed to create animation for property: %s", propertyName.c_str());
    return nullptr;
}

TDActionInterval* TDBAnimationManager::easeAction(TDActionInterval* action, int easingType, float easingOption)
{
    // The delayed forms ("visible", "displayFrame") change at one moment: easing means nothing there.
    if (dynamic_cast<TDSequence*>(action) != nullptr) {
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
            logMessage("TDBReader: Unkown easing type %d", easingType);
            return action;
    }
    return eased != nullptr ? eased : action;
}

void TDBAnimationManager::setAnimatedProperty(const std::string& propertyName, TDNode* node, TDObject* value,
                                              float tweenDuration)
{
    if (value == nullptr) {
        return;
    }
    if (tweenDuration > 0.0f) {
        TDBKeyframe* keyframe = TDBKeyframe::create();
        keyframe->setValue(value);
        keyframe->setTime(tweenDuration);
        keyframe->setEasingType(kEasingLinear);
        if (TDActionInterval* action = actionForKeyframes(nullptr, keyframe, propertyName, node)) {
            node->runAction(action);
        }
        return;
    }
    TDBValue* scalar = dynamic_cast<TDBValue*>(value);
    TDRGBAProtocol* rgba = dynamic_cast<TDRGBAProtocol*>(node);
    if (propertyName == "position") {
        TDPoint position;
        if (absolutePosition(node, value, propertyName, position)) {
            node->setPosition(position);
        }
    } else if (propertyName == "scale") {
        float scaleX = 1;
        float scaleY = 1;
        int type = 0;
        if (!pairOf(value, scaleX, scaleY)) {
            logWrongShape(propertyName);
        } else if (!storedTypeOf(getBaseValue(node, "scale"), type)) {
            logMessage("TDBAnimationManager: no base value for '%s'", propertyName.c_str());
        } else {
            setLayoutScale(node, scaleX, scaleY, type);
        }
    } else if (propertyName == "skew") {
        float skewX = 0;
        float skewY = 0;
        if (pairOf(value, skewX, skewY)) {
            node->setSkewX(skewX);
            node->setSkewY(skewY);
        } else {
            logWrongShape(propertyName);
        }
    } else if (isRotation(propertyName) || propertyName == "opacity" || propertyName == "visible") {
        if (scalar == nullptr) {
            logWrongShape(propertyName);
        } else if (propertyName == "rotation") {
            node->setRotation(scalar->getFloatValue());
        } else if (propertyName == "rotationX") {
            node->setRotationX(scalar->getFloatValue());
        } else if (propertyName == "rotationY") {
            node->setRotationY(scalar->getFloatValue());
        } else if (propertyName == "opacity") {
            if (rgba != nullptr) {
                rgba->setOpacity(scalar->getByteValue());
            }
        } else {
            node->setVisible(scalar->getBoolValue());
        }
    } else if (propertyName == "displayFrame") {
        TDSpriteFrame* frame = dynamic_cast<TDSpriteFrame*>(value);
        if (frame != nullptr) {
            showDisplayFrame(node, frame);
        } else if (value != nullptr) {
            logWrongShape(propertyName);
        }
    } else if (propertyName == "color") {
        tdColor3BWapper* color = dynamic_cast<tdColor3BWapper*>(value);
        if (color == nullptr) {
            logWrongShape(propertyName);
        } else if (rgba != nullptr) {
            rgba->setColor(color->getColor());
        }
    } else {
        logMessage("unsupported property name is %s", propertyName.c_str());
    }
}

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
            TDString* identifier = TDString::createWithFormat("%d:%s", targetType, selectorName->getCString());
            TDCallFunc* call = dynamic_cast<TDCallFunc*>(m_pKeyframeCallFuncs->objectForKey(identifier->getString()));
            if (call != nullptr) {
                TDObject* copy = call->copy();
                actions->addObject(copy);
                copy->release();
            }
            continue;
        }
        TDObject* target = targetType == kTargetDocumentRoot ? getRootNode()
                           : targetType == kTargetOwner      ? getOwner()
                                                             : nullptr;
        TDBSelectorResolver* resolver = dynamic_cast<TDBSelectorResolver*>(target);
        if (resolver == nullptr || selectorName->length() == 0) {
            continue;
        }
        if (SEL_CallFuncN selector = resolver->resolveCallFuncSelector(target, selectorName->getCString())) {
            actions->addObject(TDCallFuncN::create(target, selector));
        }
    }
    return sequenceOf(actions);
}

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

void TDBAnimationManager::sequenceCompleted()
{
    // The callback may remove the screen that owns this manager.
    retain();
    if (m_pRunningSequence != nullptr) {
        const std::string name = m_pRunningSequence->getName();
        const int chainedId = m_pRunningSequence->getChainedSequenceId();
        m_pRunningSequence = nullptr;
        if (m_lastCompletedSequenceName != name) {
            m_lastCompletedSequenceName = name;
        }
        TDNode* root = getRootNode();
        const bool wasRunning = root != nullptr && root->isRunning();
        if (TDObject* target = m_completionTarget.get()) {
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
        const bool left = root == nullptr || (wasRunning && !root->isRunning());
        if (chainedId != -1 && !left) {
            runAnimationsForSequenceId(chainedId, 0.0f);
        }
    }
    release();
}

}  // namespace tide::extension
