#pragma once

namespace pomwick
{
// The controllers of one MIDI channel as the instrument keeps them.
struct ControllerChannel
{
    float pressure = 0.0f;   // 0..1
    float wheel = 0.0f;      // 0..1
    float expression = 1.0f; // 0..1
};
} // namespace pomwick
