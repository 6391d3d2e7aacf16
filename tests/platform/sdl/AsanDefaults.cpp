// The GL driver behind the offscreen renderer (Mesa) leaves allocations behind when it unloads, which
// LeakSanitizer reports as leaks of unknown modules at exit. These tests turn leak checking off, as the
// project's test helper means to for every test; address and UB checks stay on.
extern "C" const char* __asan_default_options() { return "detect_leaks=0"; }
