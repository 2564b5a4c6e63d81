#pragma once

#include "pomwick/scene/ScenePlaces.h"

namespace pomwick::scene
{
// The mascot and the two sound objects for one frame. A default record is the rest pose.
struct ExchangePose
{
    float x = places::mascotX;
    float y = places::mascotY;
    float scale = places::mascotScale;
    float drawerOpen = 0.0f; // 0..1
    float feetTurn = 0.0f;   // degrees added to the parts' own rotation
    float wingTurn = 0.0f;
    float headTurn = 0.0f;
    float hop = 0.0f; // vertical offset of the mascot; negative lifts it
    bool faceLeft = true;
    float objectX = places::objectX;
    float objectY = places::objectY;
    float objectScale = places::objectScale;
    float objectAlpha = 1.0f;
    float outgoingX = places::objectX;
    float outgoingY = places::objectY;
    float outgoingScale = places::objectScale;
    float outgoingAlpha = 0.0f;
    int outgoingIndex = -1; // drawer index 0..8 of the object being put away, -1 none
    int phase = 6;          // the exchange phase shown, 0..5; 6 at rest

    bool operator==(const ExchangePose&) const = default;
};
} // namespace pomwick::scene
