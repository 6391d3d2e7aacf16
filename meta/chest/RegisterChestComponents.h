#pragma once

// The chest pages and the chest entries, for the templates that use them.
void RegisterChestComponents();
