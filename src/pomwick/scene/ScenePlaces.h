#pragma once

namespace pomwick::scene
{
// Where things stand on the 1200 x 680 paper scene, in stage units.
namespace places
{
inline constexpr float mascotX = 1000.0f;
inline constexpr float mascotY = 145.0f;
inline constexpr float mascotScale = 0.6f;
inline constexpr float objectX = 640.0f;
inline constexpr float objectY = 125.0f;
inline constexpr float objectScale = 0.55f;
inline constexpr float drawerMouthX = 190.0f;
inline constexpr float drawerMouthY = 135.0f;
inline constexpr float drawerMouthScale = 0.16f;
inline constexpr float atDrawerX = 410.0f;
inline constexpr float atSlateX = mascotX + 22.0f;
inline constexpr float restHeadY = -90.0f;
} // namespace places
} // namespace pomwick::scene
