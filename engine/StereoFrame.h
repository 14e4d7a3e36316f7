#pragma once

// One stereo sample: the unit the engine processes in place and keeps in its rings.
struct StereoFrame
{
    float left = 0.0f;
    float right = 0.0f;
};
