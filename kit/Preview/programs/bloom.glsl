// Bloom: petals unfold round the crossing point and drop away.
// Sliders: petals, size. Slots: petal, heart.

vec4 main_(vec2 p)
{
    float unit = unitPixels();
    float age = effectAge();
    vec2 d = (p - crossingPoint()) / unit;
    float r = length(d);
    float petals = floor(slider(0) + 0.5);
    float size = slider(1) * smoothstep(0.0, 0.45, age);
    float a = atan(d.y, d.x) + 0.6 * age;
    float shape = size * (0.55 + 0.45 * abs(cos(0.5 * petals * a)));
    float petal = 1.0 - smoothstep(shape * 0.85, shape, r);
    float heart = 1.0 - smoothstep(0.12 * slider(1), 0.22 * slider(1), r);
    float life = 1.0 - smoothstep(0.75, 1.0, age);
    float alpha = clamp((petal * 0.75 + heart) * life, 0.0, 1.0);
    vec3 colour = mix(slotColor(0), slotColor(1), clamp(heart + 0.4 * (1.0 - r / max(shape, 0.001)), 0.0, 1.0));
    return vec4(colour * alpha, alpha);
}
