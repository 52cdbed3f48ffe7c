#pragma once

namespace tide {

// Kinds of device, by which the screen density's base is chosen.
enum class DeviceIdiom { Phone, Pad, Other, Unknown };

class TDDevice {
public:
    // Dots per inch of the screen: scale x base (163 phone, 132 pad, 160 other), computed
    // once from the configured screen.
    static int getDPI();
    // Sets the screen the density is computed from (default: scale 1, phone); the next
    // getDPI computes again.
    static void configureScreen(float scale, DeviceIdiom idiom);
    // The kind of device the screen was configured as.
    static DeviceIdiom getIdiom();
};

}  // namespace tide
