// ScreenVertex: one corner of a screen triangle as the two rasterisers receive it. The polygon
// renderer fills three of them per triangle and hands them over sorted by row.
#pragma once

struct ScreenVertex {
    float uOverZ = 0.0f;    // texture u of the corner times its 1/z
    float vOverZ = 0.0f;    // texture v of the corner times its 1/z
    float oneOverZ = 0.0f;  // 1/z of the corner; larger is nearer
    int x = 0;              // screen column, the projected x truncated toward zero
    int y = 0;              // screen row, the projected y truncated toward zero
};
