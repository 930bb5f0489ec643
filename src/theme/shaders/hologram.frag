#version 440
// Holographic text: the white text takes a drifting lime-cyan-violet sheen, fine moving scan
// lines, a sweeping highlight and a faint flicker.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 size;
    float time;
};
layout(binding = 1) uniform sampler2D source;

const vec3 lime = vec3(0.62, 1.0, 0.3);
const vec3 cyan = vec3(0.25, 0.95, 0.92);
const vec3 violet = vec3(0.62, 0.42, 1.0);

vec3 sheen(float x) {
    float f = fract(x) * 3.0;
    if (f < 1.0)
        return mix(lime, cyan, f);
    if (f < 2.0)
        return mix(cyan, violet, f - 1.0);
    return mix(violet, lime, f - 2.0);
}

void main() {
    vec4 texel = texture(source, qt_TexCoord0);
    vec2 point = qt_TexCoord0 * size;
    vec2 unit = point / max(size, vec2(1.0));

    vec3 col = sheen(unit.x * 0.65 + unit.y * 0.15 - time * 0.07);
    float scan = 0.9 + 0.1 * sin(point.y * 2.2 - time * 7.0);
    float band = exp(-pow((unit.x - fract(time * 0.22) * 1.8 + 0.4) * 5.0, 2.0));
    float flicker = 0.95 + 0.05 * sin(time * 41.0) * sin(time * 17.0);
    col = col * scan * flicker + vec3(0.55) * band;

    fragColor = vec4(min(col, vec3(1.0)), 1.0) * texel.a * qt_Opacity;
}
