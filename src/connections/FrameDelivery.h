#pragma once

#include "platform/ByteBuffer.h"

#include <cstdint>

class WheelGaugeClass;

// Takes every complete frame off a Bluetooth link's receive buffer and hands
// each non-empty payload, flagged little-endian, to the gauge; a link without
// a gauge still counts what it drops. What is left is an unfinished frame.
void DeliverFrames(ByteBuffer& received, std::int64_t& frameCount, WheelGaugeClass* gauge);
