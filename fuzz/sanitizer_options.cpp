// The address sanitizer's options of the libFuzzer targets, as every run of
// them starts (ASAN_OPTIONS, when set, comes after these and wins).
//
// - quarantine_size_mb=16: freed memory waits in a quarantine before it is
//   handed out again, so that a use after free finds it still poisoned.
//   The default of 256 MB is far more than one input frees (a few
//   megabytes): each input then allocates memory not touched for many
//   inputs, fresh pages from the system that must be faulted in and
//   cleared. 16 MB still holds everything the last few inputs freed.
// - malloc_context_size=8: every allocation and every free records its
//   call stack for the report of a fault (default 30 frames): unwinding
//   and storing those was a tenth of a run. Eight frames name the function
//   that allocated and its callers; the ordinary build with the
//   sanitizers, replaying the input (fuzz_<target> <file>), gives the
//   whole stack.
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16:malloc_context_size=8"; }
