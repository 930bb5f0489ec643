#version 440
// Glitch: bands of the layer jump sideways, with the colour channels split, never more than 18
// pixels (so never more than 18 points) from where they belong. Off when `glitching` is 0.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float time;
    float glitching;
};
layout(binding = 1) uniform sampler2D source;

float hash12(vec2 p) {
    vec3 p3 = fract(vec3(p.xyx) * 0.1031);
    p3 += dot(p3, p3.yzx + 33.33);
    return fract((p3.x + p3.y) * p3.z);
}

void main() {
    float uvPerPixel = abs(dFdx(qt_TexCoord0.x));
    float frame = floor(time * 14.0);
    float band = floor(qt_TexCoord0.y * 11.0 + hash12(vec2(frame, 3.0)) * 5.0);
    float jump = hash12(vec2(band, frame));
    float offset = jump > 0.62 ? (hash12(vec2(band + 7.0, frame)) - 0.5) * 30.0 : 0.0;
    float tear = step(0.93, hash12(vec2(frame, 11.0))) * 6.0;
    float split = 2.0 + 3.0 * hash12(vec2(frame, 5.0));

    float base = clamp(offset + tear, -12.0, 12.0) * glitching;
    float dr = clamp(base + split * glitching, -18.0, 18.0) * uvPerPixel;
    float dg = base * uvPerPixel;
    float db = clamp(base - split * glitching, -18.0, 18.0) * uvPerPixel;

    vec4 r = texture(source, qt_TexCoord0 + vec2(dr, 0.0));
    vec4 g = texture(source, qt_TexCoord0 + vec2(dg, 0.0));
    vec4 b = texture(source, qt_TexCoord0 + vec2(db, 0.0));
    fragColor = vec4(r.r, g.g, b.b, max(g.a, max(r.a, b.a))) * qt_Opacity;
}
