// Sparks: a burst of embers thrown forward from the crossing point, falling as they cool.
// Sliders: count, spread, size. Slots: hot, cool.

vec4 main_(vec2 p)
{
    float unit = unitPixels();
    float t = max(sinceCrossing() + leadTime(), 0.0);
    float age = effectAge();
    int count = int(slider(0) + 0.5);
    float spread = slider(1);
    float size = slider(2);
    vec2 origin = crossingPoint();
    vec2 forward = heading();
    float ahead = atan(forward.y, forward.x);
    float reach = 3.0 * size;  // past this a spark adds nothing visible
    float heat = 0.0;
    float alpha = 0.0;
    for (int i = 0; i < 40; ++i) {
        if (i >= count)
            break;
        float fi = float(i) + sceneSeed() * 13.0;
        float angle = (hash11(fi) - 0.5) * 2.4 + ahead;
        float speed = (0.45 + hash11(fi + 7.0)) * spread * 1.6;
        vec2 dir = vec2(cos(angle), sin(angle));
        vec2 at = origin + unit * (dir * speed * t + vec2(0.0, 60.0 * t * t));
        float d = length(p - at) / unit;
        if (d > reach)
            continue;
        float spark = exp(-d * d / (size * size * 0.5));
        float life = 1.0 - smoothstep(0.4 + 0.5 * hash11(fi + 3.0), 1.0, age);
        alpha += spark * life;
        heat += spark * life * (1.0 - age);
    }
    alpha = clamp(alpha, 0.0, 1.0);
    vec3 colour = mix(slotColor(1), slotColor(0), clamp(heat / max(alpha, 0.001), 0.0, 1.0));
    return vec4(colour * alpha, alpha);
}
