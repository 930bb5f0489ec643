#version 440
// The radar dish: a dark disc with range rings and cross-hairs, a beam at bearing `sweep` trailing
// a fading wake, and faint interference; `intensity` (0.35 to 1) sets the brightness.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 size;
    float time;
    float sweep;
    float intensity;
};

const vec3 lime = vec3(0.62, 1.0, 0.3);
const vec3 cyan = vec3(0.25, 0.95, 0.92);
const float tau = 6.28318530718;

float hash12(vec2 p) {
    vec3 p3 = fract(vec3(p.xyx) * 0.1031);
    p3 += dot(p3, p3.yzx + 33.33);
    return fract((p3.x + p3.y) * p3.z);
}

void main() {
    vec2 point = qt_TexCoord0 * size;
    float r = 0.5 * min(size.x, size.y);
    vec2 d = (point - 0.5 * size) / r;
    float dist = length(d);
    float px = 1.0 / r; // one point in dish units
    float inside = 1.0 - smoothstep(1.0 - 1.5 * px, 1.0, dist);

    // Angles grow clockwise on screen because y grows downwards.
    float angle = atan(d.y, d.x);
    float behind = mod(sweep - angle, tau);
    float wake = exp(-2.6 * behind) * smoothstep(0.0, 0.05, dist);
    float edge = 1.0 - smoothstep(0.0, 1.6 * px, behind * dist);

    float ringIndex = floor(dist * 4.0 + 0.5);
    float ring = (1.0 - smoothstep(0.0, 1.2 * px, abs(dist - ringIndex * 0.25))) * step(0.5, ringIndex);
    float cross = max(1.0 - smoothstep(0.0, 0.9 * px, abs(d.x)), 1.0 - smoothstep(0.0, 0.9 * px, abs(d.y)));
    float ticks = step(0.9, fract(angle / tau * 72.0)) * smoothstep(0.9, 0.93, dist);

    float grain = hash12(floor(point) + floor(time * 24.0) * 13.0) - 0.5;
    float pulse = 0.5 + 0.5 * sin(dist * 40.0 - time * 3.0);

    vec3 base = mix(vec3(0.03, 0.075, 0.06), vec3(0.004, 0.012, 0.014), dist);
    vec3 col = base;
    col += lime * (0.28 * ring + 0.14 * cross + 0.25 * ticks);
    col += mix(cyan, lime, 0.55) * wake * (0.42 + 0.08 * pulse);
    col += lime * edge * 0.9;
    col += lime * 0.035 * grain;
    col += lime * 0.12 * (1.0 - smoothstep(0.85, 1.0, dist)) * smoothstep(0.7, 1.0, dist); // rim light
    col *= mix(0.45, 1.0, intensity);

    fragColor = vec4(col * inside, inside) * qt_Opacity;
}
