#pragma once

#include "engine/core/TDActionInterval.h"

namespace tide {

// Wraps an interval action and reshapes its time: it lasts as long as its inner action and
// hands it f(t) instead of t. The inner action is only updated, never stepped.
class TDActionEase : public TDActionInterval {
public:
    // The plain ease, f(t) = t.
    static TDActionEase* create(TDActionInterval* action);

    ~TDActionEase() override;
    bool initWithAction(TDActionInterval* action);

    TDObject* copyWithZone(TDZone* zone) override;
    void startWithTarget(TDNode* target) override;
    void stop() override;
    void update(float t) override;
    TDActionInterval* reverse() override;
    virtual TDActionInterval* getInnerAction();

protected:
    TDActionInterval* m_pInner = nullptr;  // retained
};

// Eases with a rate (a power of t).
class TDEaseRateAction : public TDActionEase {
public:
    bool initWithAction(TDActionInterval* action, float rate);
    float getRate() const { return m_fRate; }
    void setRate(float rate) { m_fRate = rate; }

protected:
    float m_fRate = 0.0f;
};

// t^rate.
class TDEaseIn : public TDEaseRateAction {
public:
    static TDEaseIn* create(TDActionInterval* action, float rate);
    TDObject* copyWithZone(TDZone* zone) override;
    void update(float t) override;
    TDActionInterval* reverse() override;
};

// t^(1/rate).
class TDEaseOut : public TDEaseRateAction {
public:
    static TDEaseOut* create(TDActionInterval* action, float rate);
    TDObject* copyWithZone(TDZone* zone) override;
    void update(float t) override;
    TDActionInterval* reverse() override;
};

class TDEaseInOut : public TDEaseRateAction {
public:
    static TDEaseInOut* create(TDActionInterval* action, float rate);
    TDObject* copyWithZone(TDZone* zone) override;
    void update(float t) override;
    TDActionInterval* reverse() override;
};

// Springy eases; the period is in normalised time.
class TDEaseElastic : public TDActionEase {
public:
    bool initWithAction(TDActionInterval* action, float period);
    float getPeriod() const { return m_fPeriod; }
    void setPeriod(float period) { m_fPeriod = period; }

protected:
    float m_fPeriod = 0.0f;
};

// A period of 0 swings with the default period 0.3 instead of dividing by zero.
class TDEaseElasticIn : public TDEaseElastic {
public:
    static TDEaseElasticIn* create(TDActionInterval* action, float period);
    TDObject* copyWithZone(TDZone* zone) override;
    void update(float t) override;
    TDActionInterval* reverse() override;
};

// A period of 0 swings with the default period 0.3 instead of dividing by zero.
class TDEaseElasticOut : public TDEaseElastic {
public:
    static TDEaseElasticOut* create(TDActionInterval* action, float period);
    TDObject* copyWithZone(TDZone* zone) override;
    void update(float t) override;
    TDActionInterval* reverse() override;
};

// A period of 0 becomes 0.3 x 1.5 at the first update and stays so.
class TDEaseElasticInOut : public TDEaseElastic {
public:
    static TDEaseElasticInOut* create(TDActionInterval* action, float period);
    TDObject* copyWithZone(TDZone* zone) override;
    void update(float t) override;
    TDActionInterval* reverse() override;
};

// Bouncing eases; they stay within 0..1.
class TDEaseBounce : public TDActionEase {
public:
    // The bounce curve: four parabolas landing on 1.
    float bounceTime(float t);
};

class TDEaseBounceIn : public TDEaseBounce {
public:
    static TDEaseBounceIn* create(TDActionInterval* action);
    TDObject* copyWithZone(TDZone* zone) override;
    void update(float t) override;
    TDActionInterval* reverse() override;
};

class TDEaseBounceOut : public TDEaseBounce {
public:
    static TDEaseBounceOut* create(TDActionInterval* action);
    TDObject* copyWithZone(TDZone* zone) override;
    void update(float t) override;
    TDActionInterval* reverse() override;
};

class TDEaseBounceInOut : public TDEaseBounce {
public:
    static TDEaseBounceInOut* create(TDActionInterval* action);
    TDObject* copyWithZone(TDZone* zone) override;
    void update(float t) override;
    TDActionInterval* reverse() override;
};

// Overshooting eases: the inner action is driven past its start (in) or its end (out).
class TDEaseBackIn : public TDActionEase {
public:
    static TDEaseBackIn* create(TDActionInterval* action);
    TDObject* copyWithZone(TDZone* zone) override;
    void update(float t) override;
    TDActionInterval* reverse() override;
};

class TDEaseBackOut : public TDActionEase {
public:
    static TDEaseBackOut* create(TDActionInterval* action);
    TDObject* copyWithZone(TDZone* zone) override;
    void update(float t) override;
    TDActionInterval* reverse() override;
};

class TDEaseBackInOut : public TDActionEase {
public:
    static TDEaseBackInOut* create(TDActionInterval* action);
    TDObject* copyWithZone(TDZone* zone) override;
    void update(float t) override;
    TDActionInterval* reverse() override;
};

}  // namespace tide
