// The address sanitizer's options of the libFuzzer targets, as every run of
// them starts (ASAN_OPTIONS, when set, comes after these and wins).
//
// - quarantine_size_mb=16: freed memory waits in a quarantine before it is
//   handed out again, so that a use after free finds it still poisoned.
//   With the default of 256 MB an input allocates memory that no input
//   has touched for a long while: fresh pages that the system faults in
//   and clears (about 300 page faults an input of the document and the
//   spreadsheet targets; 16 to 30 with 16 MB, which still holds what the
//   last few inputs freed).
// - malloc_context_size=2: every allocation and every free records its
//   call stack for the report of a fault on that memory (default 30
//   frames; storing them cost 9 % of the document target's time, 8
//   frames 9 %, 2 frames 4 %). The stack of the faulting access itself is
//   always whole; for the whole allocation and free stacks, replay the
//   input with the ordinary sanitizer build (fuzz_<target> <file>).
extern "C" const char* __asan_default_options() { return "quarantine_size_mb=16:malloc_context_size=2"; }
