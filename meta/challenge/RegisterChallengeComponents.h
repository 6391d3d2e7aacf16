#pragma once

// Registers the challenge's and the discovery book's components (dialogs, chests, grid items, the
// showcase page, their hub entries) and starts counting the rings they learn from.
void RegisterChallengeComponents();
