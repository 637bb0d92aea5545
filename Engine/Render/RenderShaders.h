#pragma once

namespace hh::RenderShaders
{

/// The first lines of every shader: GLSL 3.30 on the desktop, GLSL ES 3.00 (WebGL2) in the browser. The
/// shader bodies below are written in the language both share.
#if defined(__EMSCRIPTEN__)
inline constexpr const char* VersionLines = "#version 300 es\nprecision highp float;\n";
inline constexpr const char* ImGuiVersionLine = "#version 300 es";
#else
inline constexpr const char* VersionLines = "#version 330 core\n";
inline constexpr const char* ImGuiVersionLine = "#version 330 core";
#endif

/// Lit surfaces: one sun, a sky/ground ambient, a faint one-metre grid that helps judge distances and
/// heights, and distance fog into the sky colour. Both sides of a face are lit (level meshes are drawn
/// double-sided). Level boxes also get their edges drawn dark and the foot of their sides shaded, so that a
/// ledge's edge and a block's height read on a small screen.
inline constexpr const char* LitVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
// Per instance: many shapes of one mesh are drawn in one call.
layout(location = 2) in vec4 iModel0;
layout(location = 3) in vec4 iModel1;
layout(location = 4) in vec4 iModel2;
layout(location = 5) in vec4 iModel3;
layout(location = 6) in vec3 iNormal0;
layout(location = 7) in vec3 iNormal1;
layout(location = 8) in vec3 iNormal2;
layout(location = 9) in vec4 iColor;
layout(location = 10) in float iGrid;
layout(location = 11) in float iEdges;
uniform mat4 uViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out float vGrid;
out vec3 vLocal;
out vec3 vLocalNormal;
out vec3 vSize;
out float vEdges;
void main()
{
    vec4 world = mat4(iModel0, iModel1, iModel2, iModel3) * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(iNormal0, iNormal1, iNormal2) * aNormal;
    vColor = iColor;
    vGrid = iGrid;
    vLocal = aPosition;
    vLocalNormal = aNormal;
    vSize = vec3(length(iModel0.xyz), length(iModel1.xyz), length(iModel2.xyz));
    vEdges = iEdges;
    gl_Position = uViewProjection * world;
}
)";

inline constexpr const char* LitFragment = R"(in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in float vGrid;
in vec3 vLocal;
in vec3 vLocalNormal;
in vec3 vSize;
in float vEdges;
uniform vec3 uCameraPosition;
uniform vec3 uToLight;
uniform vec3 uSkyColor;
uniform float uFogDensity;
out vec4 oColor;
void main()
{
    vec3 normal = normalize(vNormal);
    vec3 toCamera = normalize(uCameraPosition - vWorld);
    if (dot(normal, toCamera) < 0.0)
        normal = -normal;
    float sun = max(dot(normal, uToLight), 0.0);
    vec3 ambient = mix(vec3(0.30, 0.27, 0.24), vec3(0.52, 0.58, 0.68), 0.5 + 0.5 * normal.y);
    vec3 color = vColor.rgb * (ambient + sun * vec3(0.78, 0.74, 0.66));
    if (vGrid > 0.0)
    {
        // Distance to the nearest whole metre on each axis in pixels; the axis across the face is left
        // out, since a face at a whole-metre height would otherwise be all line.
        vec3 distanceToLine = abs(fract(vWorld + 0.5) - 0.5) / (fwidth(vWorld) + 1e-4);
        distanceToLine += abs(normal) * 1e3;
        float onLine = 1.0 - clamp(min(min(distanceToLine.x, distanceToLine.y), distanceToLine.z), 0.0, 1.0);
        color *= 1.0 - vGrid * onLine;
    }
    if (vEdges > 0.0)
    {
        // Metres to the face's border along the two axes in the face (the unit box spans -0.5 to 0.5); a
        // band 3 cm or 1.5 pixels wide, whichever is wider, so that a far edge still shows.
        vec3 toBorder = (0.5 - abs(vLocal)) * vSize + abs(vLocalNormal) * 1e3;
        float edge = min(min(toBorder.x, toBorder.y), toBorder.z);
        float band = max(0.03, 1.5 * fwidth(edge));
        color *= 1.0 - 0.35 * vEdges * (1.0 - smoothstep(0.0, band, edge));
        // The foot of a side darkens towards what it stands on, as the light under a ledge would.
        if (abs(vLocalNormal.y) < 0.5)
            color *= mix(0.8, 1.0, smoothstep(0.0, 0.6, (vLocal.y + 0.5) * vSize.y));
    }
    float distance = length(uCameraPosition - vWorld);
    float fog = 1.0 - exp(-uFogDensity * distance);
    oColor = vec4(mix(color, uSkyColor, fog), vColor.a);
}
)";

/// The blob shadow: a dark disc that fades out towards its rim.
inline constexpr const char* ShadowVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aLocalAndOpacity;
uniform mat4 uViewProjection;
out vec2 vLocal;
out float vOpacity;
void main()
{
    vLocal = aLocalAndOpacity.xy;
    vOpacity = aLocalAndOpacity.z;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* ShadowFragment = R"(in vec2 vLocal;
in float vOpacity;
out vec4 oColor;
void main()
{
    float radius = length(vLocal);
    float alpha = vOpacity * (1.0 - smoothstep(0.35, 1.0, radius));
    oColor = vec4(0.0, 0.0, 0.0, alpha);
}
)";

/// Debug lines, in their own colour, unlit.
inline constexpr const char* LineVertex = R"(layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
uniform float uAlphaScale;
out vec4 vColor;
void main()
{
    vColor = vec4(aColor.rgb, aColor.a * uAlphaScale);
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

inline constexpr const char* LineFragment = R"(in vec4 vColor;
out vec4 oColor;
void main()
{
    oColor = vColor;
}
)";

} // namespace hh::RenderShaders
