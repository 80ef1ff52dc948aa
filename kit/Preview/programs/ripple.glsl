// Ripple: rings run outwards from the crossing point, thinning as they go.
// Sliders: size, rings, width. Slots: ring, glow.

vec4 main_(vec2 p)
{
    float unit = unitPixels();
    float age = effectAge();
    float r = length(p - crossingPoint()) / unit;
    float size = slider(0);
    int rings = int(slider(1) + 0.5);
    float width = slider(2);
    float alpha = 0.0;
    float glow = 0.0;
    for (int i = 0; i < 6; ++i) {
        if (i >= rings)
            break;
        float start = float(i) * 0.14;
        float t = clamp((age - start) / 0.7, 0.0, 1.0);
        if (t <= 0.0 || t >= 1.0)
            continue;
        float radius = t * size;
        float edge = abs(r - radius);
        float fade = 1.0 - t;
        alpha += (1.0 - smoothstep(0.0, width * (1.0 - 0.5 * t), edge)) * fade;
        glow += exp(-edge * edge / (width * width * 6.0)) * fade * 0.35;
    }
    float total = clamp(alpha + glow, 0.0, 1.0);
    vec3 colour = mix(slotColor(1), slotColor(0), clamp(alpha / max(total, 0.001), 0.0, 1.0));
    return vec4(colour * total, total);
}
