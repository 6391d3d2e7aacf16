// The consent and privacy pages and the feedback form: their components for the templates, and the
// consent page's opening when the main scene comes up.
#pragma once

void RegisterPrivacyComponents();
