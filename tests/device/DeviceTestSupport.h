#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/device/DeviceSettings.h"
#include "json/JsonValue.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/PooledTest.h"

namespace device_test {

// A sandboxed writable folder, a network-interface folder of the test's own and device
// settings that take the current system's road with no channel token.
class DeviceTest : public tide::test::PooledTest {
protected:
    void SetUp() override
    {
        PooledTest::SetUp();
        settings.systemVersion = "17.0";
        settings.machineName = "iPhone5,2";
        settings.channelToken = "";
        settings.launchType = "";
        settings.urlOpener = "xdg-open";
        settings.netClassFolder = sandbox.root() + "net/";
        setDeviceSettings(settings);
    }

    void applySettings() { setDeviceSettings(settings); }

    // An interface of the test's network folder; an empty address writes no address file.
    void addInterface(const std::string& name, const std::string& address, int type = 1)
    {
        if (!address.empty()) {
            sandbox.write("net/" + name + "/address", address + "\n");
        }
        sandbox.write("net/" + name + "/type", std::to_string(type) + "\n");
    }

    std::string writable(const std::string& name) const { return sandbox.dataPath() + name; }

    // The file's JSON.
    JsonCore::Value readJson(const std::string& name) const
    {
        JsonCore::Value value;
        value.loadFromString(tide::test::FileSandbox::read(writable(name)));
        return value;
    }

    tide::test::FileSandbox sandbox;
    DeviceSettings settings;
};

}  // namespace device_test
