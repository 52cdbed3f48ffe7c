#pragma once

namespace tide {

// One accelerometer sample: acceleration along the device axes, and its time.
struct TDAcceleration {
    double x;
    double y;
    double z;
    double timestamp;
};

// Receives accelerometer samples (a layer with its accelerometer switched on).
class TDAccelerometerDelegate {
public:
    virtual ~TDAccelerometerDelegate() = default;
    // The sample object is reused for every sample; copy what must be kept.
    virtual void didAccelerate(TDAcceleration* acceleration) = 0;
};

// The engine's front end of the accelerometer, owned by the director; no state of its own.
class TDAccelerometer {
public:
    // Null stops the delivery of samples altogether.
    void setDelegate(TDAccelerometerDelegate* delegate);
    void setAccelerometerInterval(float interval);
};

}  // namespace tide
