#version 440
// The deep-space background: drifting violet, cyan and lime gas over near-black, with a field of
// twinkling stars. Everything moves with `time`; nothing is kept between frames.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    vec2 size;
    float time;
};

const vec3 spaceBlack = vec3(0.012, 0.014, 0.03);
const vec3 lime = vec3(0.62, 1.0, 0.3);
const vec3 cyan = vec3(0.25, 0.95, 0.92);
const vec3 violet = vec3(0.62, 0.42, 1.0);

float hash12(vec2 p) {
    vec3 p3 = fract(vec3(p.xyx) * 0.1031);
    p3 += dot(p3, p3.yzx + 33.33);
    return fract((p3.x + p3.y) * p3.z);
}

vec2 hash22(vec2 p) {
    vec3 p3 = fract(vec3(p.xyx) * vec3(0.1031, 0.1030, 0.0973));
    p3 += dot(p3, p3.yzx + 33.33);
    return fract((p3.xx + p3.yz) * p3.zy);
}

float valueNoise(vec2 p) {
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 u = f * f * (3.0 - 2.0 * f);
    return mix(mix(hash12(i), hash12(i + vec2(1.0, 0.0)), u.x),
               mix(hash12(i + vec2(0.0, 1.0)), hash12(i + vec2(1.0, 1.0)), u.x), u.y);
}

float fbm(vec2 p) {
    float v = 0.5 * valueNoise(p);
    p = mat2(1.6, 1.2, -1.2, 1.6) * p;
    v += 0.25 * valueNoise(p);
    p = mat2(1.6, 1.2, -1.2, 1.6) * p;
    v += 0.125 * valueNoise(p);
    return v / 0.875;
}

// A soft cloud of the given radius (fraction of the height) around a centre.
float cloud(vec2 p, vec2 centre, float radius) {
    vec2 d = p - centre;
    return exp(-dot(d, d) / (radius * radius));
}

void main() {
    vec2 point = qt_TexCoord0 * size;
    float h = max(size.y, 1.0);
    vec2 p = (point - 0.5 * size) / h; // height-relative, centred
    float w = size.x / h;

    // Gas: three clouds drifting as the fallback's do, torn by a slow noise field.
    vec2 drift = vec2(time * 0.006, -time * 0.004);
    float gas = fbm(p * 2.2 + drift + vec2(3.1, 1.7));
    // Streaks bent by the gas: the look of a second noise layer for the price of one sine.
    float wisps = 0.5 + 0.5 * sin(7.0 * (0.6 * p.x + p.y) + 6.0 * gas + 0.05 * time);
    vec2 c1 = vec2(-0.25 * w + 50.0 * cos(0.05 * time) / h, -0.25 + 40.0 * sin(0.04 * time) / h);
    vec2 c2 = vec2(0.30 * w + 60.0 * sin(0.03 * time) / h, 0.30 + 30.0 * cos(0.05 * time) / h);
    vec2 c3 = vec2(0.05 * w + 40.0 * cos(0.07 * time) / h, 0.05);
    float shape = 0.45 + 1.1 * gas * (0.35 + 0.65 * wisps);
    vec3 col = spaceBlack;
    col += violet * 0.34 * cloud(p, c1, 0.42 * w) * shape;
    col += cyan * 0.18 * cloud(p, c2, 0.34 * w) * shape;
    col += lime * 0.07 * cloud(p, c3, 0.24 * w) * (0.4 + gas);
    col += violet * 0.06 * gas * wisps; // faint dust everywhere

    // Stars: at most one per 56-point cell, twinkling at its own rate.
    vec2 cell = floor(point / 56.0);
    vec2 rnd = hash22(cell + 17.0);
    float present = step(0.45, hash12(cell * 1.37 + 5.0));
    vec2 star = (cell + 0.15 + 0.7 * rnd) * 56.0;
    float radius = 0.5 + 1.1 * rnd.y * rnd.x;
    float twinkle = sin(60.0 * rnd.x + (3.0 * rnd.y + 1.0) * time);
    float glow = smoothstep(radius + 0.8, radius - 0.4, length(point - star));
    col += vec3(0.9, 0.95, 1.0) * present * glow * (0.55 + 0.45 * twinkle) * (0.35 + 0.65 * rnd.x);

    // A gentle vignette keeps the edges deep.
    vec2 q = qt_TexCoord0 - 0.5;
    col *= 1.0 - 0.55 * dot(q, q);
    fragColor = vec4(col, 1.0) * qt_Opacity;
}
