// The hub's components for templates, and the hub's game-wide listeners.
#pragma once

void RegisterHubComponents();
