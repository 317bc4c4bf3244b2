#include "app/window/ShaderSources.h"

namespace dl::window::shaders {

const char* const kMeshVs = R"(
in vec3 aPosition;
in vec3 aNormal;
in vec2 aUv;
in vec4 aColor;
uniform mat4 uModel;
uniform mat4 uViewProj;
uniform mat3 uNormalMat;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUv;
out vec4 vColor;
void main() {
  vec4 w = uModel * vec4(aPosition, 1.0);
  vWorld = w.xyz;
  vNormal = uNormalMat * aNormal;
  vUv = aUv;
#ifdef VERTEX_COLOR
  vColor = aColor;
#else
  vColor = vec4(1.0);
#endif
  gl_Position = uViewProj * w;
}
)";

// Built with a set of defines per draw (MeshPass.h): TEXTURED, WORLD_UV, LIT, POINT_LIGHTS (their count),
// FOG_MODE.
const char* const kMeshFs = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUv;
in vec4 vColor;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform vec4 uTexST;        // xy scale, zw offset of the texture coordinates
uniform vec3 uAmbient;      // the sky's ambient colour, already weighed by its share of the light
uniform vec3 uSunDir;    // the way the sunlight travels
uniform vec3 uSunColor;  // colour times intensity; black without a sun
#ifdef POINT_LIGHTS
uniform vec4 uPointPosRange[POINT_LIGHTS];
uniform vec4 uPointDirCos[POINT_LIGHTS];  // spot direction and cos(half angle); cos < -1 for a point light
uniform vec3 uPointColor[POINT_LIGHTS];
#endif
uniform vec3 uCamPos;
uniform vec3 uFogColor;
uniform vec3 uFogParams;       // density, start, end
out vec4 fragColor;
// Lit colours above the knee roll off towards white instead of clipping, so a bright sun on a light
// surface keeps its hue.
vec3 Shoulder(vec3 c) {
  const float knee = 0.8;
  vec3 over = max(c - knee, 0.0);
  return min(c, vec3(knee)) + (1.0 - knee) * (1.0 - exp(-over / (1.0 - knee)));
}
void main() {
  vec4 base = uColor * vColor;
#ifdef TEXTURED
  vec2 uv = vUv;
#ifdef WORLD_UV
  // A large ground plane tiles at its world size instead of stretching one copy over its faces.
  vec3 a = abs(vNormal);
  uv = a.y >= a.x && a.y >= a.z ? vWorld.xz : (a.x >= a.z ? vWorld.zy : vWorld.xy);
#endif
  base *= texture(uTex, uv * uTexST.xy + uTexST.zw);
#endif
  vec3 c = base.rgb;
#ifdef LIT
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  vec3 light = uAmbient + uSunColor * max(dot(n, -uSunDir), 0.0);
#ifdef POINT_LIGHTS
  // A constant bound: the compiler unrolls it, which software rasterisers run far faster.
  for (int i = 0; i < POINT_LIGHTS; ++i) {
    vec3 d = uPointPosRange[i].xyz - vWorld;
    float dist = length(d);
    vec3 l = d / max(dist, 1e-4);
    // Inverse-square-like falloff, windowed to reach 0 at the range: a lamp lights a pool, not the yard.
    float q = clamp(dist / max(uPointPosRange[i].w, 1e-4), 0.0, 1.0);
    float window = 1.0 - q * q;
    float att = window * window / (1.0 + 25.0 * q * q);
    if (uPointDirCos[i].w >= -1.0) {
      float cosAngle = dot(-l, uPointDirCos[i].xyz);
      att *= smoothstep(uPointDirCos[i].w, mix(uPointDirCos[i].w, 1.0, 0.2), cosAngle);
    }
    light += uPointColor[i] * att * max(dot(n, l), 0.0);
  }
#endif
  c = Shoulder(c * light);
#endif
#if FOG_MODE > 0
  float d = length(vWorld - uCamPos);
#if FOG_MODE == 1
  float f = (uFogParams.z - d) / max(uFogParams.z - uFogParams.y, 1e-4);
#elif FOG_MODE == 2
  float f = exp(-uFogParams.x * d);
#else
  float x = uFogParams.x * d;
  float f = exp(-x * x);
#endif
  c = mix(uFogColor, c, clamp(f, 0.0, 1.0));
#endif
  fragColor = vec4(c, base.a);
}
)";

const char* const kFullScreenVs = R"(
out vec2 vUv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  vUv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kPresentFs = R"(
uniform sampler2D uFrame;
out vec4 fragColor;
void main() { fragColor = texelFetch(uFrame, ivec2(gl_FragCoord.xy), 0); }
)";

// The view ray per corner of the full-screen triangle: far point minus near point. For a perspective or an
// orthographic camera it is linear across the screen, so interpolating it is exact and the fragment
// shader only normalises it. The triangle lies on the far plane, so a depth test leaves what is in front.
const char* const kSkyVs = R"(
uniform mat4 uInvViewProj;
out vec3 vDir;
void main() {
  vec2 ndc = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  vec4 a = uInvViewProj * vec4(ndc, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(ndc, 1.0, 1.0);
  vDir = b.xyz / b.w - a.xyz / a.w;
  gl_Position = vec4(ndc, 1.0, 1.0);
}
)";

// PANORAMA: the textures vary along the yaw (else they are one texel wide and u does not matter);
// TWO_SIDES: the blend lies between the sides (else only side 1 is read, and the caller binds the side
// that shows as side 1).
const char* const kSkyFs = R"(
in vec3 vDir;
uniform sampler2D uTex1;
uniform int uHasTex1;
uniform vec4 uTint1;
#ifdef TWO_SIDES
uniform sampler2D uTex2;
uniform int uHasTex2;
uniform vec4 uTint2;
uniform float uBlend;
#endif
out vec4 fragColor;
const float PI = 3.14159265;
vec4 Side(sampler2D tex, int hasTex, vec4 tint, vec2 uv) {
  return (hasTex == 1 ? textureLod(tex, uv, 0.0) : vec4(1.0)) * tint;
}
void main() {
  vec3 dir = normalize(vDir);
#ifdef PANORAMA
  float u = atan(dir.x, dir.z) / (2.0 * PI) + 0.5;
#else
  float u = 0.5;
#endif
  vec2 uv = vec2(u, asin(clamp(dir.y, -1.0, 1.0)) / PI + 0.5);
#ifdef TWO_SIDES
  vec4 c = mix(Side(uTex1, uHasTex1, uTint1, uv), Side(uTex2, uHasTex2, uTint2, uv), clamp(uBlend, 0.0, 1.0));
#else
  vec4 c = Side(uTex1, uHasTex1, uTint1, uv);
#endif
  fragColor = vec4(c.rgb, 1.0);
}
)";

}  // namespace dl::window::shaders
