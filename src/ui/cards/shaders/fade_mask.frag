#version 440
// The signals list fading out at its edges: opaque from `fadeTop` to `fadeBottom` (fractions of the
// height), falling linearly to clear at the top and bottom edges.
layout(location = 0) in vec2 qt_TexCoord0;
layout(location = 0) out vec4 fragColor;
layout(std140, binding = 0) uniform buf {
    mat4 qt_Matrix;
    float qt_Opacity;
    float fadeTop;
    float fadeBottom;
};
layout(binding = 1) uniform sampler2D source;

void main() {
    float y = qt_TexCoord0.y;
    float fadeIn = clamp(y / max(fadeTop, 0.0001), 0.0, 1.0);
    float fadeOut = clamp((1.0 - y) / max(1.0 - fadeBottom, 0.0001), 0.0, 1.0);
    fragColor = texture(source, qt_TexCoord0) * (fadeIn * fadeOut * qt_Opacity);
}
