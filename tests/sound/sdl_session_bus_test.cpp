// Which session bus the SDL back end leaves to libdbus, and where it says there is none, so
// that libdbus never starts a bus of its own for the display.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "platform/sdl/sdl_start.h"
#include "tests/support/temp_dir.h"

namespace {

// Sets or unsets an environment variable for one scope.
class ScopedEnv {
public:
    // The name is kept as a bare pointer, so it must outlive the object; the string literals used
    // here do. The old value is copied into a string before the change, because setenv and
    // unsetenv may invalidate what getenv returned.
    ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    // A variable that was absent is removed again rather than set to an empty string, since the
    // two are different states for whoever reads it next.
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }
    // A copy would put the old value back a second time, at the end of its own scope.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// What XDG_RUNTIME_DIR offers in a case. NoFolder leaves the variable unset; the other three point
// it at the temporary folder, which then holds no "bus" entry, a regular file or a socket of that
// name.
enum class RuntimeBus { NoFolder, Nothing, PlainFile, Socket };

TEST(SdlSessionBus, OnlyAnUnnamedBusIsSaidToBeNone) {
    struct Case {
        const char* what;
        std::optional<std::string> address;
        RuntimeBus runtime;
        bool saidNone;
    };
    const Case cases[] = {
        {"nothing named", std::nullopt, RuntimeBus::NoFolder, true},
        {"an empty address", "", RuntimeBus::NoFolder, true},
        {"a runtime folder without a bus", std::nullopt, RuntimeBus::Nothing, true},
        {"a file that is no socket", std::nullopt, RuntimeBus::PlainFile, true},
        {"the user's bus socket", std::nullopt, RuntimeBus::Socket, false},
        {"a named bus", "unix:path=/run/user/1000/bus", RuntimeBus::NoFolder, false},
        {"a named bus beside no socket", "unix:abstract=/tmp/x", RuntimeBus::Nothing, false},
    };
    for (const Case& c : cases) {
        ScopedTempDir folder;
        const std::string bus = (folder.path() / "bus").string();
        int listening = -1;
        if (c.runtime == RuntimeBus::PlainFile) folder.write("bus", "");
        if (c.runtime == RuntimeBus::Socket) {
            listening = socket(AF_UNIX, SOCK_STREAM, 0);
            // Zeroed first, because bind is given the whole structure and the path fills only part
            // of it.
            sockaddr_un where = {};
            where.sun_family = AF_UNIX;
            // Strictly less, so that the terminating zero copied below fits too.
            ASSERT_LT(bus.size(), sizeof where.sun_path);
            std::memcpy(where.sun_path, bus.c_str(), bus.size() + 1);
            // Binding creates the socket file. Nothing listens on it, so the expected answer rests
            // on the kind of file and not on a connection being accepted.
            ASSERT_EQ(bind(listening, reinterpret_cast<sockaddr*>(&where), sizeof where), 0);
        }
        std::optional<std::string> runtime;
        if (c.runtime != RuntimeBus::NoFolder) runtime = folder.path().string();
        ScopedEnv runtimeDir("XDG_RUNTIME_DIR", runtime);
        // Both variables are put back at the end of each pass, which also undoes the "disabled:"
        // that the call below may write, so no case sees the result of the one before.
        ScopedEnv address("DBUS_SESSION_BUS_ADDRESS", c.address);

        EXPECT_EQ(sdlSessionBusUnnamed(), c.saidNone) << c.what;
        const char* now = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        if (c.saidNone) {
            EXPECT_STREQ(now, "disabled:") << c.what;
        } else if (c.address) {
            EXPECT_STREQ(now, c.address->c_str()) << c.what;
        } else {
            // With a socket in the runtime folder the address stays unset, not filled in.
            EXPECT_EQ(now, nullptr) << c.what;
        }
        if (listening >= 0) close(listening);
    }
}

}  // namespace
