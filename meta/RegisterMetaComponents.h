#pragma once

// Registers the corner dialogs' components (settings, language, nickname, developer page, the testers'
// dialogs) and everything they stand on (the game page's and the UI framework's components).
void RegisterMetaComponents();
