#pragma once

// The weekly tasks' and the daily gift's components for the templates, and the win counter that feeds
// the weekly tasks.
void RegisterWeeklyComponents();
