#pragma once

#include "gauge/ConnState.h"
#include "platform/ByteBuffer.h"

class WheelGaugeClass;

// The seam between one gauge and the transport that carries its messages.
// A transport hands every non-empty payload it decodes, flagged little-endian,
// to its gauge's OnMessageReceived in the order of arrival, and calls the
// gauge's OnConnect when the link to it comes up.
class IDataConnection {
 public:
  virtual ~IDataConnection() = default;
  // The link's state from what the transport already holds; no I/O, no wait.
  virtual eConnState GetConnState() const = 0;
  // Takes one gauge message (identifier first, 1 to 255 bytes) for sending,
  // copying it during the call; messages leave in the order queued, each as
  // one whole frame. A message of a bad size raises IOException.
  virtual void QueueFrame(const ByteBuffer& message) = 0;
  // The gauge that receives this transport's messages; a later call replaces
  // it, nullptr detaches. The gauge system owns both and outlives both.
  virtual void Associate(WheelGaugeClass* gauge) = 0;
};
