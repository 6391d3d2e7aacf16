/*
 * Start takes the base size from the camera, if there is one, before the first Fit, and every
 * later fit scales that base rather than the current size.
 */
#include "ui/CameraAutoFit.h"

#include "engine/camera/Camera.h"
#include "engine/camera/Screen.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <cmath>

using namespace engine;

void CameraAutoFit::Start() {
    if (auto* cam = GetComponent<Camera>()) m_BaseOrthographicSize = cam->orthographicSize();
    m_lastCheckFrame = Time::frameCount();
    Fit();
}

void CameraAutoFit::FixedUpdate() {
    if (Time::frameCount() - m_lastCheckFrame < 30) return;
    m_lastCheckFrame = Time::frameCount();
    Fit();
}

float CameraAutoFit::FactorFor(float screenRatio) const {
    float design = m_DefaultScreenSize.y > 0.f ? m_DefaultScreenSize.x / m_DefaultScreenSize.y : 1.f;
    if (!(screenRatio > 0.f) || design < screenRatio) return 1.f;
    return design / screenRatio;
}

void CameraAutoFit::Fit() {
    auto* cam = GetComponent<Camera>();
    if (!cam || Screen::height() <= 0) return;
    float ratio = static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
    if (ratio == m_lastRatio) return;
    m_lastRatio = ratio;
    // On a 1080 x 2340 screen the factor is 0.5625 / 0.4615, about 1.219, so a base size of 16
    // becomes 19.5 and is cut to 19.
    float size = std::trunc(FactorFor(ratio) * m_BaseOrthographicSize);
    // A size truncated to zero is not applied, and the camera keeps the one it has.
    if (size > 0.f) cam->SetOrthographicSize(size);
}
