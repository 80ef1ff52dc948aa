// Spiral: arms of light wind round the crossing point and open out as they fade.
// Sliders: size, arms, spin. Slots: core, edge.

vec4 main_(vec2 p)
{
    float unit = unitPixels();
    float age = effectAge();
    vec2 d = (p - crossingPoint()) / unit;
    float r = length(d);
    float size = slider(0) * (0.55 + 0.45 * smoothstep(0.0, 0.6, age));
    float arms = floor(slider(1) + 0.5);
    float turn = slider(2) * sinceCrossing() * 6.2831853;
    float a = atan(d.y, d.x);
    float wave = sin(arms * a + 9.0 * r / max(size, 1.0) - turn);
    float band = smoothstep(0.35, 1.0, wave);
    float falloff = 1.0 - smoothstep(0.25 * size, size, r);
    float core = exp(-r * r / (0.02 * size * size + 1.0));
    float life = smoothstep(0.0, 0.12, age) * (1.0 - smoothstep(0.7, 1.0, age));
    float alpha = clamp((band * falloff + core) * life, 0.0, 1.0);
    vec3 colour = mix(slotColor(1), slotColor(0), clamp(core + (1.0 - r / max(size, 1.0)) * 0.5, 0.0, 1.0));
    return vec4(colour * alpha, alpha);
}
