// Comet: a bright head with a tapering tail along the pointer's way across the edge.
// Sliders: length, width. Slots: head, tail.

vec4 main_(vec2 p)
{
    float unit = unitPixels();
    float age = effectAge();
    vec2 head = crossingPoint() + heading() * unit * sinceCrossing() * 140.0;
    vec2 back = -heading();
    float len = slider(0);
    float width = slider(1);
    vec2 d = (p - head) / unit;
    float along = clamp(dot(d, back), 0.0, len);
    float across = length(d - back * along);
    float taper = 1.0 - along / max(len, 1.0);
    float tail = (1.0 - smoothstep(0.0, width * (0.25 + 0.75 * taper), across)) * taper * taper;
    float core = exp(-dot(d, d) / (width * width * 0.35));
    float life = smoothstep(0.0, 0.1, age) * (1.0 - smoothstep(0.65, 1.0, age));
    float alpha = clamp((tail * 0.8 + core) * life, 0.0, 1.0);
    vec3 colour = mix(slotColor(1), slotColor(0), clamp(core * 1.5 + taper * 0.3, 0.0, 1.0));
    return vec4(colour * alpha, alpha);
}
