/*
 * Turns raw samples to the interface orientation and passes them to a single delegate.
 * TDAccelerometer's setters only forward to the shared dispatcher, which is made on first use, so
 * all callers share one delegate and one interval.
 */
#include "engine/core/linux/AccelerometerDispatcher.h"

namespace tide {

namespace {
AccelerometerDispatcher* g_sharedDispatcher = nullptr;
}

void TDAccelerometer::setDelegate(TDAccelerometerDelegate* delegate)
{
    AccelerometerDispatcher::sharedAccelerometerDispatcher()->addDelegate(delegate);
}

void TDAccelerometer::setAccelerometerInterval(float interval)
{
    AccelerometerDispatcher::sharedAccelerometerDispatcher()->setAccelerometerInterval(interval);
}

AccelerometerDispatcher* AccelerometerDispatcher::sharedAccelerometerDispatcher()
{
    if (g_sharedDispatcher == nullptr) {
        g_sharedDispatcher = new AccelerometerDispatcher();
    }
    return g_sharedDispatcher;
}

void AccelerometerDispatcher::purgeSharedAccelerometerDispatcher()
{
    delete g_sharedDispatcher;
    g_sharedDispatcher = nullptr;
}

// Replaces any earlier delegate; null stops delivery.
void AccelerometerDispatcher::addDelegate(TDAccelerometerDelegate* delegate)
{
    m_pDelegate = delegate;
}

// Only remembered: injectSample delivers at whatever rate it is called.
void AccelerometerDispatcher::setAccelerometerInterval(float interval)
{
    m_fInterval = interval;
}

void AccelerometerDispatcher::injectSample(double x, double y, double z, double timestamp)
{
    if (m_pDelegate == nullptr) {
        return;
    }
    m_acceleration = TDAcceleration{x, y, z, timestamp};
    // The turns read the parameters, not the member, so writing x first cannot spoil y. In
    // LandscapeRight, (0.1, 0.9) becomes (-0.9, 0.1).
    switch (m_orientation) {
        case InterfaceOrientation::PortraitUpsideDown:
            m_acceleration.x = -y;
            m_acceleration.y = -x;
            break;
        case InterfaceOrientation::LandscapeRight:
            m_acceleration.x = -y;
            m_acceleration.y = x;
            break;
        case InterfaceOrientation::LandscapeLeft:
            m_acceleration.x = y;
            m_acceleration.y = -x;
            break;
        case InterfaceOrientation::Portrait:
            break;
    }
    // The delegate gets a pointer to the member, which the next sample overwrites.
    m_pDelegate->didAccelerate(&m_acceleration);
}

}  // namespace tide
