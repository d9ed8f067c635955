/* A module that loads but exports none of the plug-in entry points. */
__attribute__((visibility("default"))) int KepBrokenModuleMarker(void) { return 1; }
