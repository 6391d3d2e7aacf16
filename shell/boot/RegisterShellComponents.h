// Makes the shell's components known to templates and scene files.
#pragma once

void RegisterShellComponents();
