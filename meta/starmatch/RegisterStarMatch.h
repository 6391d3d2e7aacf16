// The star match's components, and its progress: a won level adds a star to the running match.
#pragma once

void RegisterStarMatchComponents();
