#version 330 core
// Prelude of every glimmet preview program. The scene floats and the style rows arrive in
// bounded arrays with their counts; a read past a count gives 0.

uniform float zarp[16];
uniform int zarpCount;
uniform vec4 styleRows[32];
uniform int styleRowCount;

out vec4 glimmetColor;

float sceneFloat(int i) { return i < zarpCount ? zarp[i] : 0.0; }
float sinceCrossing() { return sceneFloat(0); }  // seconds, negative before the crossing
float effectAge() { return sceneFloat(1); }      // 0 when the effect starts, 1 when it ends
vec2 crossingPoint() { return vec2(sceneFloat(2), sceneFloat(3)); }
float unitPixels() { return sceneFloat(4); }  // target pixels per scene unit
float sceneSeed() { return sceneFloat(5); }
float screenSide() { return sceneFloat(6); }  // -1 left screen, 1 right screen
vec2 pointerPixel() { return vec2(sceneFloat(7), sceneFloat(8)); }
vec2 targetPixels() { return vec2(sceneFloat(9), sceneFloat(10)); }
float reachPixels() { return sceneFloat(11); }
vec2 heading() { return vec2(sceneFloat(12), sceneFloat(13)); }
float leadTime() { return sceneFloat(14); }
float effectDuration() { return sceneFloat(15); }

vec4 styleRow(int i) { return i >= 0 && i < styleRowCount ? styleRows[i] : vec4(0.0); }
int sliderCount() { return int(styleRow(0).y); }
int slotCount() { return int(styleRow(0).z); }
float slider(int i) { return i < sliderCount() ? styleRow(1 + i).x : 0.0; }
vec3 slotColor(int i) { return i < slotCount() ? styleRow(1 + sliderCount() + i).rgb : vec3(0.0); }

float hash11(float x) { return fract(sin(x * 127.1 + 311.7) * 43758.5453); }

// The glimmet's own part.
vec4 main_(vec2 p);

#line 1
