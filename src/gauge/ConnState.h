#pragma once

#include <cstdint>

// The state of the link between the host and one gauge, as every transport
// keeps it. Only Connected means that messages flow; the debug log records the
// number.
enum class eConnState : std::int64_t {
  None = 0,
  Idle = 1,          // not open; for Bluetooth LE: searching for the device
  Connecting = 2,    // being opened; a CAN wheel also after 5 s of silence
  Connected = 3,
  Disconnected = 4,  // closed or lost
  Failed = 5,        // opening failed
  WaitReconnect = 6, // classic Bluetooth waits before it tries again
  Settling = 7,      // Bluetooth LE set up, lets some steps pass first
};
