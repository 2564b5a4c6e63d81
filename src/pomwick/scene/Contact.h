#pragma once

#include <array>

namespace pomwick::scene
{
// Where the mascot touches a drawer object, in the object picture's units (centre 220, 110), and
// how far its head and wing swing when it pecks it.
struct Contact
{
    float x;
    float y;
    float headSwing;
    float wingSwing;
};

// By drawer object: rubber band, paper clip, ruler, pencil, coin, pen, string, receipt paper, tape
// dispenser.
inline constexpr std::array<Contact, 9> contacts{{{350.0f, 110.0f, 7.0f, 16.0f},
                                                  {300.0f, 95.0f, 12.0f, 28.0f},
                                                  {330.0f, 95.0f, 9.0f, 12.0f},
                                                  {310.0f, 110.0f, 13.0f, 15.0f},
                                                  {220.0f, 90.0f, 15.0f, 20.0f},
                                                  {330.0f, 110.0f, 6.0f, 10.0f},
                                                  {330.0f, 115.0f, 8.0f, 18.0f},
                                                  {270.0f, 110.0f, 10.0f, 28.0f},
                                                  {353.5f, 73.0f, 0.0f, 15.0f}}};
} // namespace pomwick::scene
