// Frame and physics-step time. The numbers live in the Engine; these accessors read the running one.
#pragma once

namespace engine {

struct TimeState {
    float deltaTime = 0.f;           // scaled; during a fixed step this is fixedDeltaTime
    float unscaledDeltaTime = 0.f;
    float fixedDeltaTime = 0.02f;
    float timeScale = 1.f;
    float time = 0.f;                // scaled time since start
    float unscaledTime = 0.f;
    float fixedTime = 0.f;
    double realtimeSinceStartup = 0.0;
    long long frameCount = 0;
    long long fixedStepCount = 0;
    int targetFrameRate = 60;
    float maximumDeltaTime = 1.f / 3.f;  // a stall never owes more than this much scaled time
    int maxFixedStepsPerFrame = 5;
    bool inFixedStep = false;
};

class Time {
public:
    static float deltaTime();
    static float unscaledDeltaTime();
    static float fixedDeltaTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static float time();
    static float unscaledTime();
    static double realtimeSinceStartup();
    static long long frameCount();
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);
    static TimeState& State();
};

}  // namespace engine
