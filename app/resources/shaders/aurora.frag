#version 330 core
// A curtain of light: a bright hem near one end of the band, rays drifting away from it.
// Lengths are in logical pixels; the output is premultiplied.

uniform vec4 uFrame;  // target width (px), target height (px), time (s, below 3600), seed
uniform vec4 uFlags;  // pixels per logical pixel, mirrored (1/0), dark (1/0), 0
uniform vec3 uGlow;
uniform vec3 uBase;
uniform vec3 uCrown;

out vec4 fragColor;

float hash(vec2 p)
{
    vec2 q = fract(p * vec2(123.34, 456.21));
    float d = q.x * (q.x + 45.32) + q.y * (q.y + 45.32);
    return fract((q.x + d) * (q.y + d));
}

float noise(vec2 p)
{
    vec2 i = floor(p);
    vec2 f = fract(p);
    vec2 w = f * f * (3.0 - 2.0 * f);
    float a = hash(i);
    float b = hash(i + vec2(1.0, 0.0));
    float c = hash(i + vec2(0.0, 1.0));
    float d = hash(i + vec2(1.0, 1.0));
    return mix(mix(a, b, w.x), mix(c, d, w.x), w.y);
}

float fbm(vec2 p)
{
    float amplitude = 0.5;
    float sum = 0.0;
    for (int octave = 0; octave < 4; ++octave) {
        sum += amplitude * noise(p);
        p = p * 2.03 + vec2(17.1, 9.2);
        amplitude *= 0.5;
    }
    return sum;
}

float hemGlow(float x)
{
    float core = (x - 1.7) / 2.0;
    return exp(-core * core) + 0.3 * exp(-abs(x) / 6.0);
}

void main()
{
    float scale = uFlags.x;
    vec2 size = uFrame.xy / scale;
    // Origin at the top-left, as the band is laid out.
    vec2 p = vec2(gl_FragCoord.x, uFrame.y - gl_FragCoord.y) / scale;

    float fromEdge = (uFlags.y > 0.5 ? p.x : size.x - p.x) - 4.0;
    float strip = size.x - 4.0;
    float depth = 1.3 * strip;
    float along = 2.0 * p.y / size.y - 1.0;
    float inward = fromEdge / depth;
    float noiseAlong = 0.45 * along;

    float lateral = (1.0 - smoothstep(0.55, 1.0, abs(along)))
        * smoothstep(0.0, 0.35 * strip, strip - fromEdge)
        * smoothstep(-4.0, 0.0, fromEdge);

    float reach = 0.75 * 1.5;
    float drift = uFrame.z;
    float seed = uFrame.w;
    vec2 shift = 97.0 * vec2(seed, fract(7.13 * seed));

    float column = fbm(vec2(2.0 * noiseAlong + 0.7 * drift, 0.4 * drift) + shift);
    float h = max(inward, 0.0) / (reach * (0.45 + 0.9 * column));
    float r = fbm(vec2(10.0 * noiseAlong - 1.5 * drift, 1.5 * inward - 2.0 * drift) + shift.yx);
    float rays = 2.2 * r * r;
    float body = exp(-2.2 * h) * (1.0 - smoothstep(0.7, 1.0, h)) * (0.35 + rays);
    if (inward < 0.0)
        body *= exp(fromEdge);
    float hem = hemGlow(fromEdge);

    float share = hem / (hem + body + 0.001);
    vec3 colour;
    float alpha;
    if (uFlags.z > 0.5) {
        vec3 tint = mix(mix(uBase, vec3(1.0), 0.25), uCrown, smoothstep(0.15, 0.9, h));
        colour = mix(tint, mix(uGlow, vec3(1.0), 0.35), share);
        alpha = (0.8 * body + 0.6 * hem) * lateral * 1.25;
    } else {
        vec3 tint = mix(mix(uGlow, uBase, smoothstep(0.0, 0.3, h)), uCrown, smoothstep(0.25, 0.75, h));
        colour = mix(tint, uGlow, 0.7 * share);
        alpha = (1.0 * body + 0.5 * hem) * lateral * 1.25;
    }
    alpha = clamp(alpha, 0.0, 1.0);
    fragColor = vec4(colour * alpha, alpha);
}
