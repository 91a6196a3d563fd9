/* Linked into every program of a sanitizer build (-DMARIVEX_SANITIZE=ON), and only there. */

/* The leak check reads the repository's suppressions, which name third-party drivers only. */
const char* __lsan_default_options(void) {
  return "suppressions=" MARIVEX_LSAN_SUPPRESSIONS;
}

const char* __ubsan_default_options(void) {
  return "print_stacktrace=1";
}

/* LeakSanitizer looks for leaks when the process ends, after SDL has unloaded the GL and sound
 * drivers it loaded; their leaks would then come with no library name, neither told apart from
 * ours nor suppressed by name. So libraries are never unloaded in such a build. */
int dlclose(void* handle) {
  (void)handle;
  return 0;
}
