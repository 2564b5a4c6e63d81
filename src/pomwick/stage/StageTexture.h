#pragma once

namespace pomwick::stage
{
// The pictures a frame draws from, by slot: the ten node pictures, the object pictures by object
// number (1..9; 0 unused), the instrument scene's artwork and the layer pictures.
inline constexpr int nodeTexture = 0;    // + node index 0..9
inline constexpr int objectTexture = 10; // + object picture 1..9
inline constexpr int groundTexture = 20;
inline constexpr int foldTexture = 21;
inline constexpr int chalkTexture = 22;
inline constexpr int boardFrameTexture = 23;
inline constexpr int drawerTexture = 24;
inline constexpr int slateTexture = 25;
inline constexpr int headerTexture = 26;
inline constexpr int sketchTexture = 27;
inline constexpr int tapeTexture = 28;
inline constexpr int textureCount = 29;
} // namespace pomwick::stage
