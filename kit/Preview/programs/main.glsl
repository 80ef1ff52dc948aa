
void main()
{
    vec2 p = vec2(gl_FragCoord.x, targetPixels().y - gl_FragCoord.y);
    vec4 c = clamp(main_(p), 0.0, 1.0);
    glimmetColor = vec4(min(c.rgb, vec3(c.a)), c.a);
}
