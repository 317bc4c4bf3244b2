// The GLSL sources of the renderer's own passes (the image effects' bodies are in EffectShaders.cpp).
// Every source goes to GlProgram::Build, which prepends the #version line.
#pragma once

namespace dl::window::shaders {

/// The lit or unlit mesh: material colour times vertex colour times texture, ambient plus sun plus point
/// and spot lights, then fog; each part is compiled in only when its define is set (VERTEX_COLOR,
/// TEXTURED, WORLD_UV, LIT, POINT_LIGHTS 1-8 (how many), FOG_MODE 0-3).
extern const char* const kMeshVs;
extern const char* const kMeshFs;
/// A triangle covering the target, from gl_VertexID (no vertex buffer); vUv 0..1 over the target.
extern const char* const kFullScreenVs;
/// The frame's texels straight onto the window, one for one (no filtering, no scaling).
extern const char* const kPresentFs;
/// The blended sky panorama at the far plane, behind everything drawn before it.
extern const char* const kSkyVs;
extern const char* const kSkyFs;

}  // namespace dl::window::shaders
