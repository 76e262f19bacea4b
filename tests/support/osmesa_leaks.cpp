// OSMesa: the library keeps each framebuffer it makes for OSMesaMakeCurrent until exit, which
// LeakSanitizer reports; those are the library's, not the tests'. Built into the scripted
// backend's object library, so that every test and benchmark drawing with OSMesa has it.
extern "C" const char* __lsan_default_suppressions() { return "leak:libOSMesa.so\n"; }
