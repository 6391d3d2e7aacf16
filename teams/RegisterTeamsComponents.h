// The team page's components for the templates; call once at start-up, after the meta components.
#pragma once

void RegisterTeamsComponents();
