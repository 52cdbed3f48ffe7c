#pragma once

#include "engine/core/TDAccelerometer.h"

namespace tide {

// Orientation of the interface, by which samples are turned before delivery.
enum class InterfaceOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

// Receives the platform's samples and hands them, turned to the interface orientation, to
// the one registered delegate. Linux machines have no accelerometer: samples come from
// injectSample (tests, or an input device a later backend maps). Main thread only.
class AccelerometerDispatcher {
public:
    static AccelerometerDispatcher* sharedAccelerometerDispatcher();
    // Forgets the shared dispatcher and its delegate.
    static void purgeSharedAccelerometerDispatcher();

    // Stores the delegate (not owned); samples flow only while one is set.
    void addDelegate(TDAccelerometerDelegate* delegate);
    void setAccelerometerInterval(float interval);
    float getAccelerometerInterval() const { return m_fInterval; }
    void setInterfaceOrientation(InterfaceOrientation orientation) { m_orientation = orientation; }
    // Whether the platform accelerometer delivers samples (a delegate is set).
    bool isReceivingSamples() const { return m_pDelegate != nullptr; }
    TDAccelerometerDelegate* getDelegate() const { return m_pDelegate; }

    // A platform sample: dropped without a delegate, else turned and delivered.
    void injectSample(double x, double y, double z, double timestamp);

private:
    TDAccelerometerDelegate* m_pDelegate = nullptr;  // borrowed
    TDAcceleration m_acceleration = {0, 0, 0, 0};
    float m_fInterval = 0.0f;
    InterfaceOrientation m_orientation = InterfaceOrientation::LandscapeRight;
};

}  // namespace tide
